/*
 * Asks over a dimmed flight whether to go on or leave, and hands the answer to a delegate.
 * initWithDelegate stores the delegate and builds the dimmer, the question picture and the two
 * buttons. A tap runs restartTouched or endTouched here, which calls the delegate's method of the
 * same name and then closes the card. Resuming the game or changing the scene is left to the
 * delegate.
 */
#include "Tutorial/TutorialSkipLayer.h"

#include <new>

#include "App/GameText.h"
#include "Native/NativeInterface.h"
#include "Tutorial/TutorialButtons.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace {

constexpr float kButtonPadding = 12.5f;

}  // namespace

TutorialSkipLayer* TutorialSkipLayer::createWithDelegate(SkipDelegate* skipDelegate) {
    return engine::createAutoreleased(new TutorialSkipLayer(), [skipDelegate](TutorialSkipLayer* layer) {
        return layer->initWithDelegate(skipDelegate);
    });
}

bool TutorialSkipLayer::initWithDelegate(SkipDelegate* skipDelegate) {
    // The base comes first: setBG and setMenu work with the winSize and center inherited from it.
    if (!ModalLayer::init())
        return false;
    delegate = skipDelegate;
    setBG();
    setMenu();
    return true;
}

void TutorialSkipLayer::setBG() {
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void TutorialSkipLayer::setMenu() {
    if (engine::Sprite* text =
            engine::Sprite::createWithSpriteFrameName(GameText::frameName("tutorial_skip_text_%s.png"))) {
        // Anchored at its bottom centre, so the picture stands on the middle of the screen and
        // leaves the lower half to the buttons.
        text->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        text->setPosition(center);
        addChild(text, kTagText, kTagText);
    }
    engine::MenuItemSprite* no = tutorial_buttons::createGreyPressedButton(
        GameText::frameName("tutorial_skip_btn_no_%s.png").c_str(), [this] { restartTouched(); });
    engine::MenuItemSprite* yes = tutorial_buttons::createGreyPressedButton(
        GameText::frameName("tutorial_skip_btn_yes_%s.png").c_str(), [this] { endTouched(); });
    // The menu needs both answers; if either button is missing, none is added.
    if (!no || !yes) {
        engine::log("TutorialSkipLayer: the question has no buttons");
        return;
    }
    engine::Menu* menu = engine::Menu::create({no, yes});
    if (!menu)
        return;
    // A quarter of the way up plus three quarters of a button: on a 480 high screen with 60 high
    // buttons, y = 120 + 45 = 165.
    menu->setPosition(center.x, winSize.height * 0.25f + 0.75f * yes->getBoundingBox().size.height);
    menu->alignItemsHorizontallyWithPadding(kButtonPadding);
    addChild(menu, kTagMenu, kTagMenu);
}

void TutorialSkipLayer::restartTouched() {
    // Without a delegate the card just closes.
    if (delegate)
        delegate->restartTouched();
    menuCloseCallBack();
}

void TutorialSkipLayer::endTouched() {
    // Told before the card closes, so the scene change is requested while the card is still in
    // place.
    if (delegate)
        delegate->endTouched();
    menuCloseCallBack();
}

bool TutorialSkipLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::log("TutorialSkipLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch, event);
}

void TutorialSkipLayer::onEnter() {
    ModalLayer::onEnter();
    NativeInterface::showIconAd(0);
}

void TutorialSkipLayer::onExit() {
    NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}
