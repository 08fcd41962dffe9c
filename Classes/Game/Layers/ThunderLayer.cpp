/*
 * Keeps two hidden children, a lightning bolt and a white sheet, and at a fixed interval shows
 * both at full opacity and fades them out. Each child gets one fade, wrapped in a Replay that is
 * run on it once and stays there. A Replay never reports itself done, so it goes on being stepped
 * while idle, and its pending_ and playing_ flags decide whether a step does anything. The
 * scheduled call raises the opacity and then goes through playOn to playAgain; the fade itself
 * begins in a later step.
 */
#include "Game/Layers/ThunderLayer.h"

#include <new>

#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kLightningFrame = "main_bg_lightning.png";
constexpr float kInterval = 15.f;
constexpr const char* kScheduleKey = "showThunder";
constexpr float kBoltHold = 0.15f;
constexpr float kBoltFade = 0.18f;
constexpr float kFlashFade = 0.25f;

uint64_t currentActionFrame() {
    return engine::Director::getInstance()->getActionManager()->getCurrentFrame();
}

}  // namespace

// --- replay ---

ThunderLayer::Replay* ThunderLayer::Replay::create(engine::FiniteTimeAction* action) {
    if (!action)
        return nullptr;
    return engine::createAutoreleased(new Replay(), [&](Replay* replay) {
        // The wrapped action is never run on a node by itself: step drives it by hand, so the
        // replay has to hold the reference that keeps it alive.
        replay->action_ = action;
        return true;
    });
}

ThunderLayer::Replay* ThunderLayer::Replay::clone() const {
    return create(action_->clone());
}

// Only sets the flags and notes the frame; step does the actual start. Called twice before that
// start, it simply moves the waiting frame on.
void ThunderLayer::Replay::playAgain() {
    if (playing_)
        action_->stop();
    playing_ = false;
    pending_ = true;
    playFrame_ = currentActionFrame();
}

void ThunderLayer::Replay::stop() {
    // A pending action has not been started yet, so only a playing one is stopped.
    if (playing_)
        action_->stop();
    playing_ = false;
    pending_ = false;
    Action::stop();
}

void ThunderLayer::Replay::step(float dt) {
    if (pending_) {
        // The order of scheduled calls and action steps within a frame must not matter. Asked in
        // frame 100, the fade ignores a step in frame 100 and starts with the step in frame 101.
        if (playFrame_ == currentActionFrame())
            return;
        pending_ = false;
        playing_ = true;
        action_->startWithTarget(target_);
    }
    if (!playing_)
        return;
    action_->step(dt);
    if (action_->isDone()) {
        action_->stop();
        // From here each step returns at the playing_ test until the next playAgain.
        playing_ = false;
    }
}

// --- layer ---

ThunderLayer* ThunderLayer::create() {
    return engine::createAutoreleased(new ThunderLayer(), [](ThunderLayer* layer) { return layer->init(); });
}

bool ThunderLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    setSprites();
    return true;
}

void ThunderLayer::setSprites() {
    if (engine::Sprite* lightning = engine::Sprite::createWithSpriteFrameName(kLightningFrame)) {
        lightning->setPosition(center);
        // A bolt always spans the screen from top to bottom, however tall the screen.
        const float height = lightning->getBoundingBox().size.height;
        // A bolt 400 high on a screen 480 high is scaled by 1.2, in width too; one already tall
        // enough keeps its size.
        if (height > 0.f && height < size.height) {
            lightning->setScale(size.height / height);
        }
        lightning->setOpacity(0);
        addChild(lightning, kTagLightning, kTagLightning);
        boltFade = Replay::create(engine::Sequence::create(engine::DelayTime::create(kBoltHold),
                                                           engine::FadeOut::create(kBoltFade)));
        // Running the fade now shows nothing: with neither flag set, its steps do nothing until
        // the first flash.
        if (boltFade)
            lightning->runAction(boltFade);
    }
    if (engine::LayerColor* flash =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height)) {
        flash->setOpacity(0);
        addChild(flash, kTagFlash, kTagFlash);
        flashFade = Replay::create(engine::FadeOut::create(kFlashFade));
        if (flashFade)
            flash->runAction(flashFade);
    }
}

void ThunderLayer::onEnter() {
    Layer::onEnter();
    schedule([this](float dt) { showThunder(dt); }, kInterval, kScheduleKey);
}

void ThunderLayer::showThunder(float dt) {
    (void)dt;
    if (engine::Node* lightning = getChildByTag(kTagLightning)) {
        // The last fade left the bolt at opacity 0, and the delay that opens the sequence does not
        // change opacity, so without this line the bolt would stay unseen through its hold.
        lightning->setOpacity(255);
        playOn(lightning, boltFade);
    }
    if (engine::Node* flash = getChildByTag(kTagFlash)) {
        flash->setOpacity(255);
        playOn(flash, flashFade);
    }
}

// The layer's own references keep the fades alive after a node has dropped its actions, which is
// why they can be run on it again.
void ThunderLayer::playOn(engine::Node* node, Replay* fade) {
    if (!fade)
        return;
    // A node whose actions were all stopped (its clean-up) takes the fade back.
    if (node->getNumberOfRunningActions() == 0)
        node->runAction(fade);
    fade->playAgain();
}
