/*
 * Lays a half-transparent black sheet, a text picture and one button over the screen. The pieces
 * are built only after the modal base has initialised, because they are placed by its winSize and
 * center. A press on the button ends in endTouched, which reports to the delegate and closes the
 * card through the base.
 */
#include "Tutorial/TutorialEndingLayer.h"

#include <new>

#include "App/GameText.h"
#include "Tutorial/TutorialButtons.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

TutorialEndingLayer* TutorialEndingLayer::createWithDelegate(TutorialEndingDelegate* endingDelegate) {
    return engine::createAutoreleased(
        new TutorialEndingLayer(),
        [endingDelegate](TutorialEndingLayer* layer) { return layer->initWithDelegate(endingDelegate); });
}

bool TutorialEndingLayer::initWithDelegate(TutorialEndingDelegate* endingDelegate) {
    if (!ModalLayer::init())
        return false;
    delegate = endingDelegate;
    setBG();
    setMenu();
    return true;
}

void TutorialEndingLayer::setBG() {
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void TutorialEndingLayer::setMenu() {
    // Anchored at its bottom middle, the picture stands on the centre of the screen and grows
    // upwards, which leaves the lower half to the button at a quarter of the height.
    if (engine::Sprite* text =
            engine::Sprite::createWithSpriteFrameName(GameText::frameName("tutorial_text_success_%s.png"))) {
        text->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        text->setPosition(center);
        addChild(text, kTagText, kTagText);
    }
    engine::MenuItemSprite* leave = tutorial_buttons::createGreyPressedButton(
        GameText::frameName("tutorial_btn_game_%s.png").c_str(), [this] { endTouched(); });
    if (!leave) {
        engine::log("TutorialEndingLayer: the card has no button");
        return;
    }
    engine::Menu* menu = engine::Menu::createWithItem(leave);
    if (!menu)
        return;
    menu->setPosition(center.x, winSize.height * 0.25f);
    addChild(menu, kTagMenu, kTagMenu);
}

void TutorialEndingLayer::endTouched() {
    // A null delegate only skips the report; the card is closed either way.
    if (delegate)
        delegate->endTouched();
    menuCloseCallBack();
}

bool TutorialEndingLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::log("TutorialEndingLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch, event);
}
