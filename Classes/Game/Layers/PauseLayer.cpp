/*
 * Shows two buttons over a dimmed run and passes the chosen one to the delegate. The factory runs
 * initWithDelegate, which needs ModalLayer's init done first because the dimmer and menu are
 * placed by winSize and center. Each button calls its own handler, which tells the delegate and
 * then closes the layer. The icon ad call made on entering is matched by another on leaving,
 * whichever way the layer goes.
 */
#include "Game/Layers/PauseLayer.h"

#include <new>

#include "App/AssetNames.h"
#include "App/GameText.h"
#include "App/GameUi.h"
#include "Native/NativeInterface.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace {

constexpr float kButtonScale = 0.75f;
constexpr float kButtonPadding = 15.f;

}  // namespace

PauseLayer* PauseLayer::createWithDelegate(PauseDelegate* delegate) {
    return engine::createAutoreleased(
        new PauseLayer(), [delegate](PauseLayer* layer) { return layer->initWithDelegate(delegate); });
}

bool PauseLayer::initWithDelegate(PauseDelegate* pauseDelegate) {
    if (!ModalLayer::init())
        return false;
    delegate = pauseDelegate;
    setBG();
    setMenu();
    return true;
}

void PauseLayer::setBG() {
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void PauseLayer::setMenu() {
    auto* resume = GameUi::createGreyPressedButton(
        GameText::frameName(AssetNames::kResumeButtonFrame).c_str(),
        [this](engine::Ref* sender) { restartTouched(sender); }, kButtonScale);
    auto* title = GameUi::createGreyPressedButton(
        GameText::frameName(AssetNames::kTitleButtonFrame).c_str(),
        [this](engine::Ref* sender) { titleTouched(sender); }, kButtonScale);
    // Past this check at least one button exists, which the height measurement below depends on.
    if (!resume && !title) {
        engine::log("PauseLayer: no buttons");
        return;
    }
    // A button whose picture is missing is left out; the other still gets the player out of the pause.
    engine::Menu* menu = engine::Menu::create({resume, title});
    if (!menu)
        return;
    menu->alignItemsHorizontallyWithPadding(kButtonPadding);
    // The title button sets the height for the row; the resume button stands in only when the
    // title picture is missing.
    const float buttonHeight = (title ? title : resume)->getBoundingBox().size.height;
    // In a window 600 high with buttons 40 high, the row is placed at 150 + 30 = 180.
    menu->setPosition(center.x, winSize.height * 0.25f + buttonHeight * 0.75f);
    addChild(menu, kTagMenu, kTagMenu);
}

void PauseLayer::onEnter() {
    ModalLayer::onEnter();
    NativeInterface::showIconAd(3);
}

void PauseLayer::onExit() {
    // Undoes the call with 3 from onEnter, and does so before the base class takes the layer out
    // of the scene.
    NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}

bool PauseLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::log("PauseLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch, event);
}

void PauseLayer::restartTouched(engine::Ref* /*sender*/) {
    if (delegate)
        delegate->restartTouched();
    // Closes the menu even without a delegate. It stays the last step, since removing the layer
    // can free it.
    menuCloseCallBack();
}

void PauseLayer::titleTouched(engine::Ref* /*sender*/) {
    if (delegate)
        delegate->titleTouched();
    menuCloseCallBack();
}
