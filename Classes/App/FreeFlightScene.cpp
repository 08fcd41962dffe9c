/*
 * Puts a stage layer over a plain ground colour and starts the stage while the scene is still
 * being built. Frame updates then move the player and the rope until isGameEnd is set, after which
 * a touch builds a whole new scene and fades to it. Nothing of the old flight is reset, since its
 * layer goes with its scene.
 */
#include "App/FreeFlightScene.h"

#include <new>

#include "Game/Layers/SkinTable.h"
#include "Game/Layers/StageLayer.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TransitionFade.h"

namespace {

constexpr float kFadeSeconds = 0.3f;

// The stage frame without obstacles: the head flies, the rope follows, the edges still kill.
class FreeFlightLayer : public StageLayer {
public:
    static FreeFlightLayer* create() {
        return engine::createAutoreleased(new (std::nothrow) FreeFlightLayer(),
                                          [](FreeFlightLayer* l) { return l->init(); });
    }

    void update(float) override {
        if (isGameEnd)
            return;
        // The player moves first, so the rope step works with this frame's player state.
        updatePlayer();
        updateRope();
    }

    void touchBegan(const engine::Point& position) override {
        StageLayer::touchBegan(position);
        // The base class has handled the touch by now; during a flight nothing more happens here.
        if (!isGameEnd || isLeaving_)
            return;
        FreeFlightScene* next = FreeFlightScene::create();
        if (!next)
            return;
        // Set once the next scene exists: a failed create leaves the following tap free to try
        // again, while taps during the fade cannot start a second replacement.
        isLeaving_ = true;
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, next));
    }

private:
    bool isLeaving_ = false;
};

}  // namespace

FreeFlightScene* FreeFlightScene::create() {
    return engine::createAutoreleased(new (std::nothrow) FreeFlightScene(),
                                      [](FreeFlightScene* s) { return s->init(); });
}

bool FreeFlightScene::init() {
    if (!Scene::init())
        return false;
    // Start-up loads the atlas too; loading it again changes nothing.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_image.plist");

    if (engine::LayerColor* ground =
            engine::LayerColor::create(engine::Color4B(SkinTable::skin(0).subColor, 255)))
        addChild(ground, kTagGround, kTagGround);
    FreeFlightLayer* stage = FreeFlightLayer::create();
    if (!stage) {
        engine::log("FreeFlightScene: could not build the stage");
        return false;
    }
    // The tag doubles as the drawing order, so stage 2 lies over ground 1. A missing ground is
    // tolerated, a missing stage fails init.
    addChild(stage, kTagStage, kTagStage);
    stage->gameStart();
    return true;
}
