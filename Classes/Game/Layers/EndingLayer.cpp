/*
 * Builds the overlay for a finished run during init: a dimmer, a result picture and a row of
 * buttons placed below it. Once the scene's entering transition is over and the native side
 * agrees, a decision that may involve chance can lay one prompt on top. The prompt reports back
 * through the delegate methods, which hand sharing, review and ranking to the native side. The
 * buttons leave by fading to a new game or title scene. The icon ad is set on entry, set again
 * when a prompt closes, and set to 0 on exit.
 */
#include "Game/Layers/EndingLayer.h"

#include <cstdio>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "App/GameUi.h"
#include "Game/GameScene.h"
#include "Game/StageTable.h"
#include "Menu/TitleScene.h"
#include "Native/NativeInterface.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

namespace {

using AssetNames::kTapSound;
constexpr int kLastStage = StageTable::kStageCount;
constexpr float kFadeDuration = 0.3f;
constexpr float kButtonScale = 0.75f;
constexpr float kButtonPadding = 15.f;

}  // namespace

EndingLayer* EndingLayer::create(_GameMode mode, int stage, int score, bool isSuccess, int endingStatus) {
    return engine::createAutoreleased(new EndingLayer(), [&](EndingLayer* layer) {
        return layer->init(mode, stage, score, isSuccess, endingStatus);
    });
}

bool EndingLayer::init(_GameMode mode, int runStage, int runScore, bool success, int status) {
    if (!ModalLayer::init())
        return false;
    gameMode = mode;
    stage = runStage;
    score = runScore;
    isSuccess = success;
    // Says only that the run was on the last stage, so it is also true for a failed run there.
    // Code that means a full clear has to test isSuccess as well.
    isAllClear = runStage == kLastStage;
    endingStatus = status;
    // setBG and setMenu run after the fields are filled, because the picture and the buttons
    // depend on the result.
    setBG();
    setMenu();
    return true;
}

int EndingLayer::getNextStage() const {
    // Clearing stage 3 gives 4, failing it gives 3 again, and the last stage gives itself, so the
    // number never steps past the table.
    return isSuccess && !isAllClear ? stage + 1 : stage;
}

void EndingLayer::setBG() {
    // Alpha 128 of 255 lets the finished game show through at about half strength.
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void EndingLayer::setMenu() {
    // Failure is tested first, since isAllClear can be true for a failed run.
    const std::string resultFrame = GameText::frameName(!isSuccess   ? "main_gameover_%s.png"
                                                        : isAllClear ? "main_all_%s.png"
                                                                     : "main_clear_%s.png");
    engine::Sprite* result = engine::Sprite::createWithSpriteFrameName(resultFrame);
    // Without a result picture the buttons hang from the middle of the screen instead.
    float resultBottom = center.y;
    if (result) {
        const float h = result->getBoundingBox().size.height;
        result->setPosition(center.x, center.y - h * 0.65f);
        addChild(result, kTagResult, kTagResult);
        // Read after the picture is placed, because the bounding box follows its position.
        resultBottom = result->getBoundingBox().getMinY();
    } else {
        engine::log("EndingLayer: no result picture %s", resultFrame.c_str());
    }

    auto* retry = GameUi::createGreyPressedButton(
        GameText::frameName(AssetNames::kResumeButtonFrame).c_str(),
        [this](engine::Ref* sender) { restartTouched(sender); }, kButtonScale);
    auto* title = GameUi::createGreyPressedButton(
        GameText::frameName(AssetNames::kTitleButtonFrame).c_str(),
        [this](engine::Ref* sender) { titleTouched(sender); }, kButtonScale);
    if (!retry && !title) {
        engine::log("EndingLayer: no buttons");
        return;
    }
    // After the last stage there is nothing left to retry. A button whose picture is missing is left out,
    // so the other still leads away from the ending.
    engine::Menu* menu =
        isSuccess && isAllClear ? engine::Menu::create({title}) : engine::Menu::create({title, retry});
    if (!menu)
        return;
    menu->alignItemsHorizontallyWithPadding(kButtonPadding);
    // Either button can supply the height, as both use the same scale and one may be missing. A
    // height of 80 puts the menu 60 below the picture's bottom edge.
    const float buttonHeight = (retry ? retry : title)->getBoundingBox().size.height;
    menu->setPosition(center.x, resultBottom - buttonHeight * 0.75f);
    addChild(menu, kTagMenu, kTagMenu);
}

void EndingLayer::onEnter() {
    ModalLayer::onEnter();
    NativeInterface::showIconAd(2);
}

void EndingLayer::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    // Both native answers must be yes; otherwise no prompt is considered and no random value is
    // drawn.
    if (!NativeInterface::getNeedToDisplayAd() || !NativeInterface::getCanAdRectSplashShow())
        return;
    // Decided on the next step of the actions, not inside the engine's call-in.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.f),
                                       engine::CallFunc::create([this] { checkSetSplash(); })));
}

void EndingLayer::onExit() {
    // Undoes the ad state set in onEnter, so it does not carry over to the next scene.
    NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}

bool EndingLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::log("EndingLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch, event);
}

void EndingLayer::checkSetSplash() {
    int type = SplashLayer::kTypeTweet;
    // The random source is passed as a function so that a value is drawn only where the rules need
    // one: a success or a review status is decided without it. The call also fills in the type of
    // prompt.
    const bool needSplash = decideSplash(
        isSuccess, endingStatus, score, [] { return engine::random32(); }, type);
    engine::log("needSplash: %d, type: %d", needSplash ? 1 : 0, type);
    if (needSplash)
        setSplash(type);
}

void EndingLayer::setSplash(int type) {
    // The tag marks the single open prompt, and a second request leaves that one in place.
    if (getChildByTag(kTagSplash)) {
        engine::log("EndingLayer: a prompt is open already");
        return;
    }
    if (SplashLayer* splash = SplashLayer::createWithDelegate(this, type))
        addChild(splash, kTagSplash, kTagSplash);
}

void EndingLayer::closeSplashLayer() {
    engine::Node* splash = getChildByTag(kTagSplash);
    // A repeated close finds no child under the tag and stops here, so the ad is not requested
    // again.
    if (!splash)
        return;
    removeChild(splash, true);
    splashCloseTouched();
}

void EndingLayer::restartTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    // The stage is worked out at the tap: after a clear this button goes on to the following
    // stage, and after a failure it repeats the same one.
    GameUi::replaceWithFade(GameScene::createScene(gameMode, getNextStage(), true), kFadeDuration,
                            "EndingLayer");
}

void EndingLayer::titleTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    GameUi::replaceWithFade(TitleScene::createScene(false), kFadeDuration, "EndingLayer");
}

// Shares the stage and score of this run, worded for the device the game is running on.
void EndingLayer::tweetTouched() {
    engine::log("%s", __PRETTY_FUNCTION__);
    NativeInterface::launchTwitter(shareText(engine::Device::getTargetPlatform(), stage, score).c_str());
}

void EndingLayer::reviewTouched() {
    engine::log("%s", __PRETTY_FUNCTION__);
    NativeInterface::launchReview();
}

void EndingLayer::rankingTouched() {
    engine::log("%s", __PRETTY_FUNCTION__);
    NativeInterface::leaderBoardAndroid(stage);
}

void EndingLayer::splashCloseTouched() {
    engine::log("%s", __PRETTY_FUNCTION__);
    NativeInterface::showIconAd(2);
}

// Needs no layer, as everything comes in as arguments. The title is passed twice, and the order of
// the values must match the placeholders in both share texts.
std::string EndingLayer::shareText(int platform, int stage, int score) {
    const char* title = GameText::get(TextId::GameTitle);
    if (platform == engine::kPlatformAndroid)
        return GameText::format(TextId::ShareScoreAndroid, title, stage, score, title,
                                QUILLORA_STORE_URL_ANDROID);
    if (platform == engine::kPlatformIPhone || platform == engine::kPlatformIPad)
        return GameText::format(TextId::ShareScoreIPhone, title, stage, score, title, QUILLORA_STORE_URL_IOS);
    return std::string();
}
