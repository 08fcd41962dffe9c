/*
 * Builds a scene that exercises drawing, text, menus and touch input together. init creates the
 * children once and registers a touch listener; after that the scene is driven by callbacks, which
 * share touchesBegan_, fingersDown_ and the two child pointers. The count of touches begun and the
 * list of fingers now down are separate: the button resets the first, while the second decides
 * whether the marker shows. Pictures, labels and the button may be absent, but without the
 * background or the marker init fails.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <string>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace app {

namespace {

constexpr const char* kPictureFrame = "main_enemy_stage_3.png";
constexpr const char* kTitleText = "デモ - タッチしてね";
constexpr const char* kButtonFrame = "pause_btn_new.png";
constexpr float kButtonMargin = 36.f;
constexpr float kFingerSize = 12.f;
constexpr float kProgressPerSecond = 50.f;  // once round in two seconds

}  // namespace

DemoScene* DemoScene::create() {
    return engine::createAutoreleased(new DemoScene, [](DemoScene* s) { return s->init(); });
}

engine::Scene* createDemoScene() {
    return DemoScene::create();
}

bool DemoScene::init() {
    if (!Scene::init())
        return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    auto* background = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
    if (!background)
        return false;
    // Order -1 keeps the white layer behind the pictures at 0, the labels at 1, the menu at 5 and
    // the marker at 10.
    addChild(background, -1);

    // The atlas may be missing on a fresh checkout: the rest of the demo still runs.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->hasSpriteFrame(kPictureFrame)) {
        if (auto* picture = engine::Sprite::createWithSpriteFrameName(kPictureFrame)) {
            // The game's pictures are white and take their colour from the skin; the demo picks one.
            picture->setColor(engine::Color3B(70, 130, 180));
            picture->setPosition(visible.width / 2, visible.height * 0.7f);
            addChild(picture, 0, kSpriteTag);
        }
        // A second sprite from the same frame, since the first is already a child of the scene;
        // this one serves as the picture that the progress timer uncovers.
        if (auto* ring = engine::Sprite::createWithSpriteFrameName(kPictureFrame)) {
            if (auto* progress = engine::ProgressTimer::create(ring)) {
                progress->setType(engine::ProgressTimer::Type::RADIAL);
                progress->setColor(engine::Color3B(40, 40, 40));
                progress->setScale(0.5f);
                progress->setPosition(visible.width / 2, visible.height * 0.4f);
                addChild(progress, 0, kProgressTag);
                progress->schedule(
                    [progress](float dt) {
                        float p = progress->getPercentage() + kProgressPerSecond * dt;
                        // Carries the excess over instead of restarting at 0, so the speed stays
                        // even: at 60 frames a second a step is about 0.83, and 99.5 becomes
                        // 100.33, then 0.33. One subtraction is enough while a frame takes no more
                        // than two seconds.
                        if (p > 100.f)
                            p -= 100.f;
                        progress->setPercentage(p);
                    },
                    0.f, "demo_progress");
            }
        }
    }

    // Text in both kinds of label: Japanese TrueType, and the score's bitmap digits counting the touches.
    if (auto* title = engine::Label::createWithTTF(kTitleText, "main_font.ttf", 20)) {
        title->setColor(engine::Color3B(30, 30, 30));
        title->setPosition(visible.width / 2, visible.height - 40);
        addChild(title, 1, kTitleTag);
    }
    count_ = engine::Label::createWithBMFont("score_font.fnt", "0");
    // count_ stays null when the label cannot be made, which is why the callbacks below test it
    // before writing; touchesBegan_ keeps counting regardless.
    if (count_) {
        count_->setColor(engine::Color3B(30, 30, 30));
        count_->setPosition(visible.width / 2, visible.height * 0.18f);
        addChild(count_, 1, kCountTag);
    }

    // A menu with one button: it resets the counter, with the button sound.
    if (frames->hasSpriteFrame(kButtonFrame)) {
        auto* normal = engine::Sprite::createWithSpriteFrameName(kButtonFrame);
        auto* pressed = engine::Sprite::createWithSpriteFrameName(kButtonFrame);
        if (pressed)
            pressed->setColor(engine::Color3B::GRAY);
        auto* button = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) {
            engine::AudioEngine::playEffect("btn_tap.mp3");
            // fingersDown_ is left alone here: a finger still held during the reset must keep its
            // marker until it is lifted.
            touchesBegan_ = 0;
            if (count_)
                count_->setString("0");
        });
        if (button) {
            button->setPosition(visible.width - kButtonMargin, kButtonMargin);
            if (auto* menu = engine::Menu::createWithItem(button)) {
                // With the menu at the origin, the button's position above can be read as scene
                // coordinates.
                menu->setPosition(0, 0);
                addChild(menu, 5, kMenuTag);
            }
        }
    }

    finger_ = engine::Node::create();
    auto* dot = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), kFingerSize, kFingerSize);
    // The listener callbacks use finger_ without a null check, so init has to fail here, before
    // they are registered.
    if (!finger_ || !dot)
        return false;
    // Shifts the 12 by 12 square by -6 on both axes, so that its centre, not its corner, lies on
    // the position given to finger_.
    dot->setPosition(-kFingerSize / 2, -kFingerSize / 2);
    finger_->addChild(dot);
    finger_->setVisible(false);
    addChild(finger_, 10, kFingerTag);

    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        // One event can bring several touches: two fingers landing together add 2 and store two
        // ids.
        touchesBegan_ += static_cast<int>(touches.size());
        if (count_)
            count_->setString(std::to_string(touchesBegan_));
        for (const engine::Touch* t : touches)
            fingersDown_.push_back(t->getId());
        showFinger(touches);
    };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        showFinger(touches);
    };
    // Shared by ended and cancelled touches; a cancelled one that kept its id in the list would
    // leave the marker on screen for good. With ids 0 and 1 down, lifting 0 leaves 1 in the list
    // and the marker stays where it was last put; lifting 1 empties the list and hides it.
    auto lift = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        for (const engine::Touch* t : touches) {
            fingersDown_.erase(std::remove(fingersDown_.begin(), fingersDown_.end(), t->getId()),
                               fingersDown_.end());
        }
        finger_->setVisible(!fingersDown_.empty());
    };
    listener->onTouchesEnded = lift;
    listener->onTouchesCancelled = lift;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
    return true;
}

// Puts the marker on the last touch of the event, so with several fingers it jumps to whichever is
// listed last. The empty check must come first, because back() on an empty vector is undefined.
void DemoScene::showFinger(const std::vector<engine::Touch*>& touches) {
    if (touches.empty())
        return;
    finger_->setPosition(touches.back()->getLocation());
    finger_->setVisible(true);
}

}  // namespace app
