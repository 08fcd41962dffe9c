/*
 * Covers the screen with a dimmed help card and waits for one of two answers. A touch that reaches
 * the layer starts a short fade, and only when that is over is the delegate told to start the game
 * and the card closed. The skip button reports to the delegate instead and does not close the
 * card. The delegate also supplies the position for that button, so it must be stored before the
 * menu is built.
 */
#include "Tutorial/TutorialHelpLayer.h"

#include <new>

#include "App/GameText.h"
#include "Native/NativeInterface.h"
#include "Tutorial/TutorialButtons.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace {

constexpr float kTitleGap = 5.f;   // between the card's top and the title
constexpr float kStartGap = 40.f;  // between the card's bottom and the tap-to-start picture
constexpr float kCloseFade = 0.1f;

}  // namespace

TutorialHelpLayer* TutorialHelpLayer::createWithDelegate(TutorialHelpDelegate* helpDelegate) {
    return engine::createAutoreleased(new TutorialHelpLayer(), [helpDelegate](TutorialHelpLayer* layer) {
        return layer->initWithDelegate(helpDelegate);
    });
}

bool TutorialHelpLayer::initWithDelegate(TutorialHelpDelegate* helpDelegate) {
    if (!ModalLayer::init())
        return false;
    delegate = helpDelegate;
    // The closing fade takes the whole card with it.
    setCascadeOpacityEnabled(true);
    setBG();
    setSkipMenu();
    setHelpSprite();
    return true;
}

void TutorialHelpLayer::setBG() {
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void TutorialHelpLayer::setSkipMenu() {
    engine::MenuItemSprite* skip = tutorial_buttons::createSkipButton([this] { skipTouched(); });
    if (!skip)
        return;
    engine::Menu* menu = engine::Menu::createWithItem(skip);
    if (!menu)
        return;
    // Right over the scene's own skip button, which stays disabled below the card.
    engine::Menu* sceneMenu = delegate ? delegate->getSkipMenu() : nullptr;
    // The position is copied as plain numbers, so the two buttons coincide only while this layer
    // and the parent of the scene's menu share an origin. With no delegate or no menu it falls
    // back to (0, 0).
    menu->setPosition(sceneMenu ? sceneMenu->getPosition() : engine::Vec2());
    menu->setEnabled(true);
    addChild(menu, kTagSkipMenu, kTagSkipMenu);
}

void TutorialHelpLayer::setHelpSprite() {
    engine::Sprite* card =
        engine::Sprite::createWithSpriteFrameName(GameText::frameName("tutorial_help_%s.png"));
    // The title and the start picture are placed from these two edges. Without a card both edges
    // stay at the middle, so the title goes 5 points above the centre line and the start picture
    // 40 below it.
    float top = center.y;
    float bottom = center.y;
    if (card) {
        card->setPosition(center);
        addChild(card, kTagCard, kTagCard);
        top = card->getBoundingBox().getMaxY();
        bottom = card->getBoundingBox().getMinY();
    } else {
        engine::log("TutorialHelpLayer: no help card");
    }
    if (engine::Sprite* title =
            engine::Sprite::createWithSpriteFrameName(GameText::frameName("tutorial_help_title_%s.png"))) {
        title->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        title->setPosition(center.x, top + kTitleGap);
        addChild(title, kTagTitle, kTagTitle);
    }
    if (engine::Sprite* start =
            engine::Sprite::createWithSpriteFrameName(GameText::frameName("tutorial_help_start_%s.png"))) {
        // With this anchor the gap is measured to the picture's bottom edge: a card ending at 100
        // puts that edge at 60.
        start->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        start->setPosition(center.x, bottom - kStartGap);
        addChild(start, kTagTapToStart, kTagTapToStart);
        // One blink takes 1.5 seconds: 0.75 down to opacity 51, a fifth of 255, and 0.75 back up.
        // The picture never vanishes completely.
        start->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::EaseIn::create(engine::FadeTo::create(0.75f, 51), 2.f),
                                     engine::EaseOut::create(engine::FadeTo::create(0.75f, 255), 2.f))));
    }
}

bool TutorialHelpLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!isClosing_) {
        // Set before the fade begins, so a second tap within its 0.1 seconds cannot queue another
        // startGame and another close.
        isClosing_ = true;
        runAction(
            engine::Sequence::create(engine::FadeOut::create(kCloseFade), engine::CallFunc::create([this] {
                                         if (delegate)
                                             delegate->startGame();
                                         menuCloseCallBack();
                                     })));
    }
    return ModalLayer::onTouchBegan(touch, event);
}

void TutorialHelpLayer::skipTouched() {
    // The card stays until the scene is replaced.
    if (delegate)
        delegate->endTouched();
}

void TutorialHelpLayer::onExit() {
    // Placed here to cover both ways out, the closing fade and the replaced scene; placement 0
    // means no icon ad.
    NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}
