/*
 * Builds two kinds of menu items for the tutorial's screens; the caller puts them into a menu and
 * places them. The skip button hands the caller's function to a tagged bounce action, while the
 * grey button calls it straight from the tap.
 */
#include "Tutorial/TutorialButtons.h"

#include <utility>

#include "App/GameText.h"
#include "App/GameUi.h"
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
    // The running bounce is itself the lock: a tap that finds an action with this tag is dropped,
    // so a double tap starts one bounce. The tag therefore has to be set on the action.
    item->setCallback([item, onPressed = std::move(onPressed)](engine::Ref*) {
        if (item->getActionByTag(kPressActionTag))
            return;
        engine::Action* bounce = GameUi::createPressBounce(onPressed);
        bounce->setTag(kPressActionTag);
        item->runAction(bounce);
    });
    const bool isIPad = engine::Device::getTargetPlatform() == engine::kPlatformIPad;
    item->setScale(isIPad ? 0.75f : 1.0f);
    return item;
}

engine::MenuItemSprite* createGreyPressedButton(const char* frameName, std::function<void()> onPressed) {
    engine::MenuItemSprite* item =
        GameUi::createGreyPressedButton(frameName, [onPressed = std::move(onPressed)](engine::Ref*) {
            // An empty function is accepted here; calling an empty std::function would throw.
            if (onPressed)
                onPressed();
        });
    if (!item)
        engine::log("TutorialButtons: no button picture %s", frameName);
    return item;
}

}  // namespace tutorial_buttons
