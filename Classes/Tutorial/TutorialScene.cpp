/*
 * Runs the practice flight from the help card to the way out. init builds the background, the
 * course and the heads-up pictures under a help card; dismissing that card calls startGame, and
 * from then on the course reports back through addScore, showText, hideFinger and endGame. endGame
 * brings up the ending card after a delay, while the skip button pauses the director and puts up
 * the question card. Leaving goes through endTouched, which fades to the scene picked by the
 * target given at creation. Children are found again by tag and checked for null, so a picture
 * that could not be built is left out without stopping the flow.
 */
#include "Tutorial/TutorialScene.h"

#include <cstdio>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "App/GameUi.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameMode.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "Menu/TitleScene.h"
#include "Native/NativeInterface.h"
#include "Tutorial/TutorialButtons.h"
#include "Tutorial/TutorialLayer.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TransitionFade.h"

namespace {

constexpr int kTrackingId = 99999;  // the tutorial's id in the host's start and clear tracking
constexpr float kMargin = 12.5f;
constexpr float kTopMargin = 15.f;
constexpr float kScoreRight = 15.f;
constexpr float kScoreBelow = 10.f;
constexpr float kTextTop = 105.f;  // hint pictures hang this far below the top
constexpr float kEndingDelay = 0.5f;
constexpr float kFadeDuration = 0.3f;
using AssetNames::kTapSound;

}  // namespace

TutorialScene::TutorialScene() {
    // The pictures are needed before anything of the screen is built.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlasPlist);
}

TutorialScene::~TutorialScene() {
    // Undoes the constructor's load: the caches are shared by the whole game, so the pictures
    // would otherwise outlive the tutorial.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlasPlist);
    engine::TextureCache::getInstance()->removeTextureForKey(kAtlasTexture);
}

engine::Scene* TutorialScene::createScene(int target) {
    engine::Scene* scene = engine::Scene::create();
    TutorialScene* layer = create(target);
    // Callers get null if either half is missing, so they must check before showing the result.
    if (!scene || !layer) {
        engine::log("TutorialScene: cannot build the tutorial");
        return nullptr;
    }
    scene->addChild(layer, kTagTutorialScene, kTagTutorialScene);
    return scene;
}

TutorialScene* TutorialScene::create(int target) {
    // The constructor takes no arguments, so the lambda carries the target into init.
    return engine::createAutoreleased(new TutorialScene(),
                                      [target](TutorialScene* layer) { return layer->init(target); });
}

bool TutorialScene::init(int target) {
    if (!engine::Layer::init())
        return false;
    // The sizes must be known before setSprites runs, as it places everything from winSize.
    winSize = engine::Director::getInstance()->getWinSize();
    centerPos = engine::Point(winSize.width * 0.5f, winSize.height * 0.5f);
    // Kept without a range check; goToNextScene sends unknown values to the title.
    transitionScene = target;
    score = 0;
    isSuccess = false;
    isGameStart = false;
    isGameOver = false;
    isGamePause = false;

    if (auto* background =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), winSize.width, winSize.height))
        addChild(background, kTagBackground, kTagBackground);
    // A missing course is only logged. Later calls look it up again through getTutorialLayer and
    // skip it when it is null.
    if (TutorialLayer* course = TutorialLayer::create())
        addChild(course, kTagTutorialLayer, kTagTutorialLayer);
    else
        engine::log("TutorialScene: no practice course");

    // Must come before setTouchEnables, which finds the skip menu by tag and does nothing while
    // there is none.
    setSprites();
    // The help card carries its own skip button while it is up.
    setTouchEnables(false);
    // Written here and not at the ending, so a skipped or crashed flight counts as done too.
    PrivateUserDefault::setIsTutorialDone(true);
    return true;
}

void TutorialScene::setSprites() {
    const float s = engine::Device::getTargetPlatform() == engine::kPlatformIPad ? 0.75f : 1.0f;

    // The height the score label hangs from: the top margin, unless a skip menu is built below and
    // replaces it with its own centre.
    float skipY = winSize.height - kTopMargin;
    if (engine::MenuItemSprite* skip = tutorial_buttons::createSkipButton([this] { skipTouched(); })) {
        if (engine::Menu* menu = engine::Menu::createWithItem(skip)) {
            menu->alignItemsHorizontallyWithPadding(kMargin * s);
            // The button's left edge 12.5 from the left, its top 15 below the top.
            const engine::Size box = skip->getBoundingBox().size;
            // The menu is placed by its centre, hence the half sizes. On a 320 x 480 screen an 80
            // x 40 button gives x = 40 + 12.5 = 52.5 and y = 480 - 15 - 20 = 445.
            menu->setPosition(box.width / 2 + kMargin, winSize.height - kTopMargin - box.height / 2);
            menu->setEnabled(true);
            addChild(menu, kTagSkipMenu, kTagSkipMenu);
            skipY = menu->getPositionY();
        }
    }

    if (engine::Sprite* badge =
            engine::Sprite::createWithSpriteFrameName(GameText::frameName("tutorial_text_tutorial_%s.png"))) {
        // Anchored at its top right corner, so the margins hold whatever the size of the localised
        // picture. It stays transparent until showStatus.
        badge->setAnchorPoint(engine::Vec2(1.f, 1.f));
        badge->setPosition(winSize.width - kMargin, winSize.height - kTopMargin);
        badge->setOpacity(0);
        addChild(badge, kTagStatus, kTagStatus);
    }

    if (engine::Sprite* finger = engine::Sprite::createWithSpriteFrameName("tutorial_finger_1.png")) {
        finger->setPosition(winSize.width / 2, winSize.height * 0.2f);
        finger->setOpacity(0);
        addChild(finger, kTagFinger, kTagFinger);
    }

    if (engine::Label* label =
            engine::Label::createWithBMFont(AssetNames::kScoreFont, "0", engine::TextHAlignment::LEFT)) {
        // Anchored at its lower right corner. With the skip menu centred at y = 445 on a 320 wide
        // screen, that corner lies at (305, 435).
        label->setAnchorPoint(engine::Vec2(1.f, 0.f));
        label->setPosition(winSize.width - kScoreRight, skipY - kScoreBelow);
        label->setVisible(false);
        addChild(label, kTagScoreLabel, kTagScoreLabel);
    }

    // Added with this scene as its delegate, so dismissing the card comes back as startGame. Its
    // z-order of 10 puts it above the other children built so far.
    if (TutorialHelpLayer* help = TutorialHelpLayer::createWithDelegate(this))
        addChild(help, kTagHelp, kTagHelp);
}

void TutorialScene::onEnter() {
    engine::Layer::onEnter();
    NativeInterface::showIconAd(0);
}

void TutorialScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Sent once the transition has finished, not in onEnter, so the start counts from when the
    // screen is fully shown.
    NativeInterface::sendStartTracking(kTrackingId);
}

// --- finders ---

TutorialLayer* TutorialScene::getTutorialLayer() const {
    // Null means either no such child or a child of another type; callers treat both alike.
    return dynamic_cast<TutorialLayer*>(getChildByTag(kTagTutorialLayer));
}

engine::Label* TutorialScene::getScoreLabel() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kTagScoreLabel));
}

engine::Menu* TutorialScene::getSkipMenu() {
    return dynamic_cast<engine::Menu*>(getChildByTag(kTagSkipMenu));
}

void TutorialScene::setTouchEnables(bool enable) {
    if (engine::Menu* menu = getSkipMenu())
        menu->setEnabled(enable);
}

// --- flight ---

void TutorialScene::startGame() {
    if (TutorialLayer* course = getTutorialLayer())
        course->gameStart();
    // Gives back the skip button that init switched off while the help card was up.
    setTouchEnables(true);
    showStatus();
    showFinger();
    isGameStart = true;
}

void TutorialScene::showStatus() {
    engine::Node* badge = getChildByTag(kTagStatus);
    if (!badge)
        return;
    // Pulses until hideStatus: 0.75 s to 51 (a fifth of full opacity), then 0.75 s to 255, so one
    // round takes 1.5 s. The first round starts from 0, so the badge first brightens to 51.
    badge->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseIn::create(engine::FadeTo::create(0.75f, 51), 2.f),
                                 engine::EaseOut::create(engine::FadeTo::create(0.75f, 255), 2.f))));
}

void TutorialScene::hideStatus() {
    engine::Node* badge = getChildByTag(kTagStatus);
    if (!badge)
        return;
    // The endless pulse has to stop first, or its next step would overwrite the opacity set below.
    badge->stopAllActions();
    badge->setOpacity(0);
}

void TutorialScene::showFinger() {
    engine::Node* finger = getChildByTag(kTagFinger);
    if (!finger)
        return;
    // The fade and the endless press animation run side by side as separate actions. Without the
    // animation the finger still appears, but does not move.
    finger->runAction(engine::FadeIn::create(0.15f));
    if (engine::Animate* press = CommonFunction::createAnimate("tutorial_finger_%d.png", 1, 2, 0.7f))
        finger->runAction(engine::RepeatForever::create(press));
}

void TutorialScene::hideFinger() {
    engine::Node* finger = getChildByTag(kTagFinger);
    if (!finger)
        return;
    finger->stopAllActions();
    finger->setOpacity(0);
}

void TutorialScene::showText(const std::string& frameName) {
    // Done before the new frame is looked up, so a missing picture still clears the old hint. It
    // also keeps the tag on one hint at a time.
    if (engine::Node* old = getChildByTag(kTagText))
        old->removeFromParentAndCleanup(true);
    if (!engine::SpriteFrameCache::getInstance()->hasSpriteFrame(frameName)) {
        engine::log("TutorialScene: no hint picture %s", frameName.c_str());
        return;
    }
    engine::Sprite* text = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!text)
        return;
    text->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    text->setPosition(winSize.width / 2, winSize.height - kTextTop);
    text->setOpacity(0);
    addChild(text, kTagText, kTagText);
    // 0.5 s in, 1 s held at 204 (80 percent), 0.5 s out: 2 s in all. RemoveSelf then takes the
    // sprite out, so finished hints do not pile up.
    text->runAction(engine::Sequence::create(engine::FadeTo::create(0.5f, 204),
                                             engine::DelayTime::create(1.0f), engine::FadeTo::create(0.5f, 0),
                                             engine::RemoveSelf::create(true)));
}

void TutorialScene::addScore() {
    // Counted even if there is no label to show it.
    ++score;
    if (engine::Label* label = getScoreLabel()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", score);
        label->setString(text);
    }
    CommonFunction::myEffectPlayWithFile(AssetNames::kPointSound);
}

void TutorialScene::endGame(bool success) {
    // Only the first call counts: a later one can neither change the result nor queue a second
    // ending card. endTouched sets the same flag, so a report arriving while the scene is leaving
    // is ignored too.
    if (isGameOver)
        return;
    isSuccess = success;
    isGameOver = true;
    setTouchEnables(false);
    hideStatus();
    if (isSuccess)
        NativeInterface::sendClearTracking(kTrackingId);
    // Runs as an action of this layer, which lets stopAllActions in endTouched cancel an ending
    // card that is still waiting.
    runAction(engine::Sequence::create(engine::DelayTime::create(kEndingDelay),
                                       engine::CallFunc::create([this] { displayEndingScene(); })));
}

void TutorialScene::displayEndingScene() {
    setTouchEnables(false);
    if (TutorialEndingLayer* ending = TutorialEndingLayer::createWithDelegate(this))
        addChild(ending, kTagEnding, kTagEnding);
}

// --- skip and pause ---

void TutorialScene::skipTouched() {
    // Before the tap sound, which would otherwise be paused along with the effects already
    // playing.
    engine::AudioEngine::pauseAllEffects();
    CommonFunction::myEffectPlayWithFile(kTapSound);
    pauseGame();
}

void TutorialScene::pauseGame() {
    // Keeps a second question card from being stacked on one that is still up.
    if (!getChildByTag(kTagSkip)) {
        if (TutorialSkipLayer* skip = TutorialSkipLayer::createWithDelegate(this))
            addChild(skip, kTagSkip, kTagSkip);
    }
    setTouchEnables(false);
    engine::Director::getInstance()->pause();
    if (TutorialLayer* course = getTutorialLayer())
        course->pause();
    engine::AudioEngine::pauseBackgroundMusic();
}

// Lifts the pauses on the director and the course and gives back the skip button. The question
// card closes itself after this returns.
void TutorialScene::restartTouched() {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    engine::Director::getInstance()->resume();
    if (TutorialLayer* course = getTutorialLayer())
        course->resume();
    setTouchEnables(true);
}

void TutorialScene::endTouched() {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    // Drops whatever is still due on this layer, so nothing fires into the flight while the next
    // scene fades in.
    stopAllActions();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    isGameOver = true;
    // The fade needs a running director, and pauseGame may have stopped it.
    engine::Director::getInstance()->resume();
    goToNextScene();
}

void TutorialScene::goToNextScene() {
    engine::Scene* next = nullptr;
    switch (transitionScene) {
        case kTransitionSelect:
            next = SelectScene::createScene(kGameModeNormal);
            break;
        case kTransitionGame:
            next = GameScene::createScene(kGameModeNormal, 1, false);
            break;
        case kTransitionTitle:
        default:
            next = TitleScene::createScene(false);
            break;
    }
    // With nothing to fade to, the tutorial stays the running scene.
    if (!next) {
        engine::log("TutorialScene: cannot build the next scene (%d)", transitionScene);
        return;
    }
    GameUi::replaceWithFade(next, kFadeDuration, "TutorialScene");
}
