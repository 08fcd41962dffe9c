/*
 * Builds a yes/no prompt over a dimmed background and passes the answer to a delegate.
 * Initialisation stores the delegate and prompt type first, then lays out the dimmer, frame, text
 * and buttons, with the type choosing the text picture. Each button plays the tap sound, reports
 * to the delegate if there is one, and closes the layer. The same type later decides which extra
 * call a yes makes.
 */
#include "Game/Layers/SplashLayer.h"

#include <array>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "App/GameUi.h"
#include "Native/NativeInterface.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace {

using AssetNames::kTapSound;
// Indexed by prompt type, so the order must follow the Type enum.
constexpr std::array<const char*, 3> kTextFrames = {"splash_str_tweet_%s.png", "splash_str_review_%s.png",
                                                    "splash_str_ranking_%s.png"};
constexpr float kFrameBottom = 60.f;
constexpr float kTextFromTop = 27.5f;
// The buttons sit above the band the host's rectangle ad covers.
constexpr float kButtonsAboveFrameBottom = 10.f + 250.f + 32.5f;
constexpr float kButtonPadding = 20.f;

}  // namespace

SplashLayer* SplashLayer::createWithDelegate(SplashDelegate* delegate, int type) {
    return engine::createAutoreleased(new SplashLayer(), [delegate, type](SplashLayer* layer) {
        return layer->initWithDelegate(delegate, type);
    });
}

// The type has to be stored before setMenu, which reads it to pick the text.
bool SplashLayer::initWithDelegate(SplashDelegate* splashDelegate, int promptType) {
    if (!ModalLayer::init())
        return false;
    delegate = splashDelegate;
    type = promptType;
    setBG();
    setMenu();
    return true;
}

std::string SplashLayer::textFrameName(int promptType) {
    // Checked while still signed: a negative type cast to size_t would become a huge index.
    if (promptType < 0 || promptType >= static_cast<int>(kTextFrames.size()))
        return std::string();
    return GameText::frameName(kTextFrames[static_cast<size_t>(promptType)]);
}

void SplashLayer::setBG() {
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void SplashLayer::setMenu() {
    // Without its frame the prompt still offers its buttons, laid out over an empty frame at the same place,
    // so the player can always answer it.
    engine::Rect box(center.x, kFrameBottom, 0.f, 0.f);
    if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("splash_frame.png")) {
        frame->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        frame->setPosition(center.x, kFrameBottom);
        addChild(frame, kTagFrame, kTagFrame);
        box = frame->getBoundingBox();
    } else {
        engine::log("SplashLayer: no prompt frame");
    }
    // With no frame the box has zero width, so this is still the centre of the screen.
    const float middleX = box.origin.x + box.size.width * 0.5f;

    const std::string textName = textFrameName(type);
    if (textName.empty()) {
        engine::log("SplashLayer: unknown prompt type %d", type);
    } else if (engine::Sprite* text = engine::Sprite::createWithSpriteFrameName(textName)) {
        // Measured down from the frame's top edge, in the layer's own coordinates because the text
        // is a child of the layer, not of the frame.
        text->setPosition(middleX, box.origin.y + box.size.height - kTextFromTop);
        addChild(text, kTagText, kTagText);
    }

    auto* yes = GameUi::createGreyPressedButton(GameText::frameName("splash_btn_yes_%s.png").c_str(),
                                                [this](engine::Ref* sender) { yesTouched(sender); });
    auto* no = GameUi::createGreyPressedButton(GameText::frameName("splash_btn_no_%s.png").c_str(),
                                               [this](engine::Ref* sender) { noTouched(sender); });
    // With neither button there is nothing to lay out, and the prompt is left without a menu.
    if (!yes && !no) {
        engine::log("SplashLayer: no buttons");
        return;
    }
    // A button whose picture is missing is left out; the other still closes the prompt.
    engine::Menu* menu = engine::Menu::create({yes, no});
    if (!menu)
        return;
    menu->alignItemsHorizontallyWithPadding(kButtonPadding);
    // The frame is anchored at its bottom, so box.origin.y is 60 with or without the picture, and
    // the row of buttons sits at 60 + 292.5 = 352.5.
    menu->setPosition(middleX, box.origin.y + kButtonsAboveFrameBottom);
    addChild(menu, kTagMenu, kTagMenu);
}

void SplashLayer::onEnter() {
    ModalLayer::onEnter();
    NativeInterface::showIconAd(4);
}

bool SplashLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::log("SplashLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch, event);
}

// Reports the close first, then the chosen action, and closes the layer last, after the final use
// of delegate and type. A type outside the enum reports only the close.
void SplashLayer::yesTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    if (delegate) {
        // The ending's icon ad comes back before the host opens anything.
        delegate->splashCloseTouched();
        switch (type) {
            case kTypeTweet:
                delegate->tweetTouched();
                break;
            case kTypeReview:
                delegate->reviewTouched();
                break;
            case kTypeRanking:
                delegate->rankingTouched();
                break;
            default:
                break;
        }
    }
    menuCloseCallBack();
}

// A refusal reports only the close. The layer closes even when no delegate is set.
void SplashLayer::noTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    if (delegate)
        delegate->splashCloseTouched();
    menuCloseCallBack();
}
