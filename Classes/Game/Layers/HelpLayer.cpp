/*
 * Dims the game, lays out a card with pulsing pictures and waits for a touch. The factory runs
 * init, where ModalLayer first supplies winSize, center and the touch listener that the dimmer and
 * card layout rely on. The level label comes later, once the enter transition has ended. A touch
 * starts a 0.1 second fade whose last step is layerTouched, which picks the delegate call by
 * isRevive and then removes the layer. The challenge setting is read both during layout and again
 * after the transition.
 */
#include "Game/Layers/HelpLayer.h"

#include <cstdio>
#include <new>
#include <string>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "App/PrivateUserDefault.h"
#include "Native/NativeInterface.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// Fractions of the card's size, so the goal number and the clear text stay on one row whatever the
// size of the picture.
constexpr float kGoalRowY = 0.6825f;
constexpr float kGoalX = 0.4377f;
constexpr float kGoalScale = 1.175f;
// In the card's own units, compared with the label's width after kGoalScale has been applied.
constexpr float kGoalMaxWidth = 45.f;
const engine::Color3B kGoalColor(230, 0, 18);

// The format must contain exactly one int conversion. Text beyond 63 characters is cut off by
// snprintf rather than overflowing the buffer.
std::string format(const char* fmt, int value) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

// Fades down and back up forever, to catch the eye.
engine::Action* createPulse() {
    // One round takes 1.5 seconds. The low point of 51 is a fifth of full opacity, so the picture
    // dims but never disappears.
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseIn::create(engine::FadeTo::create(0.75f, 51), 2.f),
                                 engine::EaseOut::create(engine::FadeTo::create(0.75f, 255), 2.f)));
}

}  // namespace

HelpLayer* HelpLayer::create(HelpDelegate* delegate, int stage, int goal, bool isRevive) {
    return engine::createAutoreleased(
        new HelpLayer(), [&](HelpLayer* layer) { return layer->init(delegate, stage, goal, isRevive); });
}

bool HelpLayer::init(HelpDelegate* helpDelegate, int helpStage, int goal, bool revive) {
    // Has to come first: setBG and setHelpSprite place everything by winSize and center, which the
    // base fills in.
    if (!ModalLayer::init())
        return false;
    delegate = helpDelegate;
    stage = helpStage;
    isRevive = revive;
    // The closing fade takes the whole card with it.
    setCascadeOpacityEnabled(true);
    setBG();
    setHelpSprite(helpStage, goal);
    return true;
}

std::string HelpLayer::tapToStartFrameName() {
    return GameText::frameName("main_taptostart_%s.png");
}

void HelpLayer::setBG() {
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void HelpLayer::setHelpSprite(int helpStage, int goal) {
    const bool challenge = PrivateUserDefault::getIsChallengeMode();

    engine::Sprite* card = engine::Sprite::createWithSpriteFrameName(
        GameText::frameName(challenge ? "help_normal_%s.png" : "help_frame_%s.png"));
    // Stands in for the card's lower edge when its picture is missing, so the tap picture still
    // gets a sensible place.
    float cardBottom = center.y;
    if (card) {
        if (!challenge) {
            // The card is not scaled, so this size also measures the space its children are placed
            // in, with the origin at the card's lower left corner.
            const engine::Size size = card->getBoundingBox().size;
            if (engine::Sprite* clear = engine::Sprite::createWithSpriteFrameName(
                    GameText::frameName("help_text_clear_%s.png"))) {
                clear->setPosition(size.width * 0.5f, size.height * kGoalRowY);
                card->addChild(clear, kTagClearText, kTagClearText);
            }
            if (engine::Label* goalLabel =
                    engine::Label::createWithBMFont(AssetNames::kHelpScoreFont, format("%d", goal))) {
                goalLabel->setColor(kGoalColor);
                goalLabel->setScale(kGoalScale);
                goalLabel->setPosition(size.width * kGoalX, size.height * kGoalRowY);
                // A long goal is squeezed to fit the space before the text.
                const float width = goalLabel->getBoundingBox().size.width;
                // The box already includes the scale of 1.175. A goal 60 wide gets a horizontal
                // scale of 1.175 * 45 / 60, about 0.88, and ends up 45 wide, while its height is
                // unchanged.
                if (width > kGoalMaxWidth)
                    goalLabel->setScaleX(goalLabel->getScaleX() * kGoalMaxWidth / width);
                card->addChild(goalLabel, kTagGoalLabel, kTagGoalLabel);
            }
        }
        // A card 200 high is placed 130 below the window's centre.
        card->setPosition(center.x, center.y - card->getBoundingBox().size.height * 0.65f);
        addChild(card, kTagCard, kTagCard);
        // Read only after setPosition, since the bounding box follows the card's position.
        cardBottom = card->getBoundingBox().getMinY();
    } else {
        engine::log("HelpLayer: no help card");
    }

    if (engine::Sprite* tap = engine::Sprite::createWithSpriteFrameName(tapToStartFrameName())) {
        // With the anchor on the bottom edge, y is where the picture's lower edge sits. A picture
        // 40 high has that edge 60 below the card, which leaves a gap of 20 between them.
        tap->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        const float y = challenge ? center.y + winSize.height * 0.2f
                                  : cardBottom - tap->getBoundingBox().size.height * 1.5f;
        tap->setPosition(center.x, y);
        addChild(tap, kTagTapToStart, kTagTapToStart);
        tap->runAction(createPulse());
    }

    // The revive texts take precedence over the mode: a challenge run shows them too, but gets no
    // stage name when it starts.
    if (isRevive) {
        if (engine::Sprite* warning =
                engine::Sprite::createWithSpriteFrameName(GameText::frameName("help_warning_%s.png"))) {
            warning->setPosition(center.x, winSize.height * 0.82f);
            addChild(warning, kTagWarning, kTagWarning);
            warning->runAction(createPulse());
        }
        if (engine::Sprite* text =
                engine::Sprite::createWithSpriteFrameName(GameText::frameName("help_text_revive_%s.png"))) {
            text->setPosition(center.x, winSize.height * 0.69f);
            addChild(text, kTagReviveText, kTagReviveText);
        }
    } else if (!challenge) {
        if (engine::Label* label = engine::Label::createWithTTF(
                GameText::format(TextId::StageName, helpStage), AssetNames::kMainFont, 32)) {
            label->setPosition(center.x, winSize.height * 0.75f);
            addChild(label, kTagStageLabel, kTagStageLabel);
        }
    }
}

void HelpLayer::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    if (!isRevive && !PrivateUserDefault::getIsChallengeMode())
        showLebelLabel();
}

void HelpLayer::showLebelLabel() {
    // The level is the number of the coming clear: a stage never cleared gives 1 and shows no
    // label, one cleared twice gives "level 3".
    const int level = CommonFunction::addSaturated(PrivateUserDefault::getClearCount(stage), 1);
    if (level <= 1)
        return;
    engine::Label* label = engine::Label::createWithTTF(format("level %d", level), AssetNames::kMainFont, 20);
    if (!label)
        return;
    label->setPosition(center.x, winSize.height * 0.65f);
    // Starts invisible, otherwise the label would flash at full strength before the fade in
    // begins.
    label->setOpacity(0);
    addChild(label, kTagStageLabel, kTagStageLabel);
    label->runAction(engine::FadeIn::create(0.4f));
}

void HelpLayer::onExit() {
    NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}

bool HelpLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The delegate hears of the touch only when the fade has finished, so the run does not start
    // under a card that is still visible.
    runAction(engine::Sequence::create(engine::FadeOut::create(0.1f),
                                       engine::CallFunc::create([this] { layerTouched(); })));
    return ModalLayer::onTouchBegan(touch, event);
}

// The removal comes last because it can release the layer; no member may be used after it.
void HelpLayer::layerTouched() {
    if (delegate) {
        if (isRevive)
            delegate->reviveGame();
        else
            delegate->startGame();
    }
    // Cleaning up also drops the fades of any further touches.
    removeFromParentAndCleanup(true);
}
