#include "host/desktop/AdPlaceholder.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace desktop_ad {

namespace {

// The phone's host puts its 300 × 250 rectangle 70 points above the bottom of the screen, centred: the band
// the prompt keeps empty, 10 points above the prompt's frame standing 60 above the bottom.
constexpr float kWidth = 300.f;
constexpr float kHeight = 250.f;
constexpr float kBottom = 70.f;
constexpr float kFontSize = 18.f;
constexpr const char* kFont = "arial.ttf";
constexpr const char* kText = "SIMULATED AD\n300 x 250";

}  // namespace

bool showPlaceholder() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene)
        return false;
    if (scene->getChildByTag(kTagPlaceholder))
        return true;
    engine::LayerColor* card =
        engine::LayerColor::create(engine::Color4B(200, 200, 200, 255), kWidth, kHeight);
    if (!card)
        return false;
    card->setPosition(director->getWinSize().width / 2 - kWidth / 2, kBottom);
    if (engine::Label* label = engine::Label::createWithTTF(kText, kFont, kFontSize, engine::Size(0, 0),
                                                            engine::TextHAlignment::CENTER)) {
        label->setColor(engine::Color3B(60, 60, 60));
        label->setPosition(kWidth / 2, kHeight / 2);
        card->addChild(label);
    } else {
        engine::log("desktop host: no %s, the simulated ad has no label", kFont);
    }
    // Over everything of the game, as the phone's ad view lies over the game's view.
    scene->addChild(card, kTagPlaceholder, kTagPlaceholder);
    return true;
}

void hidePlaceholder() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->removeChildByTag(kTagPlaceholder, true);
}

}  // namespace desktop_ad
