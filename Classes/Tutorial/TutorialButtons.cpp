#include "Tutorial/TutorialButtons.h"

#include <utility>

#include "App/GameText.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace tutorial_buttons {

namespace {

constexpr const char* kSkipFrame = "tutorial_btn_skip_%s.png";
constexpr int kPressActionTag = 1;

}  // namespace

engine::MenuItemSprite* createSkipButton(std::function<void()> onPressed) {
    engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(GameText::frameName(kSkipFrame));
    if (!image) {
        engine::log("TutorialButtons: no skip button picture");
        return nullptr;
    }
    // One picture serves as both images: the bounce is the feedback.
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(image, image);
    if (!item)
        return nullptr;
    item->setCallback([item, onPressed = std::move(onPressed)](engine::Ref*) {
        if (item->getActionByTag(kPressActionTag))
            return;
        engine::Action* bounce = engine::Sequence::create(
            engine::ScaleTo::create(0.1f, 1.2f), engine::DelayTime::create(0.025f),
            engine::ScaleTo::create(0.05f, 1.0f), engine::CallFunc::create([onPressed] {
                if (onPressed)
                    onPressed();
            }));
        bounce->setTag(kPressActionTag);
        item->runAction(bounce);
    });
    const bool isIPad = engine::Device::getTargetPlatform() == engine::kPlatformIPad;
    item->setScale(isIPad ? 0.75f : 1.0f);
    return item;
}

engine::MenuItemSprite* createGreyPressedButton(const char* frameName, std::function<void()> onPressed) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frameName);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!normal || !pressed) {
        engine::log("TutorialButtons: no button picture %s", frameName);
        return nullptr;
    }
    pressed->setColor(engine::Color3B::GRAY);
    return engine::MenuItemSprite::create(normal, pressed, [onPressed = std::move(onPressed)](engine::Ref*) {
        if (onPressed)
            onPressed();
    });
}

}  // namespace tutorial_buttons
