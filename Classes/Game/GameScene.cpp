// Sections: creation and children; start, message and best marks; score and worlds; end of a run and its
// records; pause and leaving; revive.
#include "Game/GameScene.h"
#include "App/AssetNames.h"
#include "App/GameText.h"
#include "App/GameUi.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "App/CommonFunction.h"
#include "App/PrivateUserDefault.h"
#include "Game/Layers/BackLayer.h"
#include "Game/Layers/EndingLayer.h"
#include "Game/Layers/FrontLayer.h"
#include "Game/Layers/SkinTable.h"
#include "Game/Layers/StageLayer.h"
#include "Game/StageTable.h"
#include "Menu/TitleScene.h"
#include "Native/AdInterstitialUtil.h"
#include "Native/NativeInterface.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

namespace {

// Used twice: as the step from one world to the next, and as the amount the goal grows with each
// clear of the stage.
constexpr int kPointsPerWorld = 30;
constexpr int kLastSkin = SkinTable::kSkinCount - 1;

constexpr const char* kPauseFrame = "pause_btn_new.png";
constexpr const char* kGaugeFrame = "main_gauge.png";
using AssetNames::kScoreFont;
constexpr const char* kMessageFont = AssetNames::kMainFont;
using AssetNames::kPointSound;
using AssetNames::kTapSound;

constexpr float kMessageFontSize = 24.f;
constexpr uint8_t kMessageOpacity = 229;
constexpr float kEndDelay = 0.5f;      // between the end of a run and the overlay that follows
constexpr float kMessageDelay = 0.3f;  // between the start and the message
constexpr float kTitleFade = 0.3f;

// The pattern must hold exactly one int conversion. Text longer than 63 characters is cut, not
// written past the buffer.
std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Fade in, stay, fade out.
engine::FiniteTimeAction* messageShowing() {
    // Takes 1.1 seconds in all and ends invisible. Each call builds new actions, which showMessage
    // needs when it puts two showings into one sequence.
    return engine::Sequence::create(engine::FadeTo::create(0.15f, kMessageOpacity),
                                    engine::DelayTime::create(0.8f), engine::FadeTo::create(0.15f, 0));
}

}  // namespace

// --- creation and children ---

// Defined with the game scene, so that the stage layers need only StageRunDelegate's header.
GameScene* StageLayer::getGameScene() const {
    // Null unless the stage is a direct child of a GameScene, which is how setLayers adds it.
    return dynamic_cast<GameScene*>(getParent());
}

// Returns null when either the scene or the layer could not be made, so a caller has to test the
// result before running it.
engine::Scene* GameScene::createScene(_GameMode mode, int stageId, bool isRetry) {
    engine::Scene* scene = engine::Scene::create();
    GameScene* layer = create(mode, stageId, isRetry);
    if (!scene || !layer) {
        engine::log("GameScene: could not build the scene of stage %d", stageId);
        return nullptr;
    }
    scene->addChild(layer, kTagStage, kTagStage);
    return scene;
}

GameScene* GameScene::create(_GameMode mode, int stageId, bool isRetry) {
    return engine::createAutoreleased(new GameScene(),
                                      [&](GameScene* g) { return g->init(mode, stageId, isRetry); });
}

// The order counts: the goal must be known before the children are built, since the goal label and
// the help layer are given it, and the pause menu must exist before it can be switched off at the
// end.
bool GameScene::init(_GameMode mode, int id, bool retry) {
    if (!Layer::init())
        return false;
    screenSize = engine::Director::getInstance()->getWinSize();
    screenCenter = engine::Point(screenSize.width / 2, screenSize.height / 2);
    score = 0;
    gameMode = mode;
    stageId = id;
    // Read once for the whole run: addScore places the best marks by this value, not by what is
    // stored later.
    best = PrivateUserDefault::getBestScore(stageId);
    // The level being played is one above the clears so far: two clears make level 3 and a goal of
    // 90.
    goalLevel = CommonFunction::addSaturated(PrivateUserDefault::getClearCount(stageId), 1);
    // Stored counts can hold any number: the goal neither wraps nor falls below the first level's.
    const int levelGoal = CommonFunction::saturate(static_cast<long long>(goalLevel) * kPointsPerWorld);
    goal = levelGoal < kPointsPerWorld ? kPointsPerWorld : levelGoal;
    world = 1;
    reviveStock = 0;
    isSuccess = false;
    isBest = false;
    isGameStart = false;
    isGameOver = false;
    isGamePause = false;
    isRetry = retry;
    isShowHelp = true;
    setLayers();
    setSprites();
    setTouchEnables(false);
    return true;
}

// An unknown stage id gives no entry and so no stage layer, yet the scene is still built. This is
// why the other methods test getStage() for null before they use it.
void GameScene::setLayers() {
    const StageTable::Stage* entry = StageTable::find(stageId);
    if (BackLayer* back = BackLayer::create(0, entry && entry->invertedGround))
        addChild(back, kTagBack, kTagBack);
    else
        engine::log("GameScene: no back layer");
    if (FrontLayer* front = FrontLayer::create(0))
        addChild(front, kTagFront, kTagFront);
    else
        engine::log("GameScene: no front layer");

    StageLayer* stage = entry ? entry->createLayer() : nullptr;
    if (!entry)
        engine::log("GameScene: there is no stage %d", stageId);
    if (stage)
        addChild(stage, kTagStage, kTagStage);
}

// Each piece is placed by the one before it: the score label takes its height from the pause
// button, and the goal label its corner from the score label. A different order would send them to
// their fallback places.
void GameScene::setSprites() {
    setPauseButton();
    setScoreLabel();
    // Challenge runs have no goal on screen, so later code has to cope with a missing gauge.
    if (!PrivateUserDefault::getIsChallengeMode()) {
        setGoalLabel();
        setGoalGauge();
    }
    if (isShowHelp)
        showHelpLayer(false);
}

void GameScene::setPauseButton() {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(kPauseFrame);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(kPauseFrame);
    if (!normal || !pressed) {
        engine::log("GameScene: no %s, the run has no pause button", kPauseFrame);
        return;
    }
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed);
    engine::Menu* menu = engine::Menu::createWithItem(item);
    if (!item || !menu)
        return;
    // The pause is handed to the press bounce as its callback instead of being called at once. It
    // would otherwise stop the director, and with it the animation of the button.
    item->setCallback([this, item](engine::Ref*) {
        item->runAction(GameUi::createPressBounce([this, item] { pauseTouched(item); }));
    });
    const engine::Size size = item->getContentSize();
    // Its top left corner 12.5 points in from the left edge and 15 down from the top.
    item->setPosition(size.width / 2 + 12.5f, screenSize.height - 15.f - size.height / 2);
    menu->setPosition(0, 0);
    addChild(menu, kTagPauseMenu, kTagPauseMenu);
    menu->setEnabled(true);
}

void GameScene::setScoreLabel() {
    engine::Label* label = engine::Label::createWithBMFont(kScoreFont, "0");
    if (!label) {
        engine::log("GameScene: no %s, the run shows no score", kScoreFont);
        return;
    }
    // The height used when there is no pause button to line up with.
    float buttonY = screenSize.height - 15.f;
    if (engine::Menu* menu = getPauseMenu()) {
        if (!menu->getChildren().empty())
            buttonY = menu->getChildren().front()->getPositionY();
    }
    // Anchored at its right edge, so the number grows to the left as digits are added and its
    // right edge stays where the goal label was lined up.
    label->setAnchorPoint(engine::Vec2(1.f, 0.f));
    label->setPosition(screenSize.width - 30.f, buttonY - 10.f);
    addChild(label, kTagScoreLabel, kTagScoreLabel);
}

void GameScene::setGoalLabel() {
    engine::Label* label = engine::Label::createWithBMFont(kScoreFont, format("/%d", goal));
    if (!label) {
        engine::log("GameScene: no %s, the run shows no goal", kScoreFont);
        return;
    }
    // Used only without a score label; it keeps the same 30 points from the right edge.
    engine::Point corner(screenSize.width - 30.f, screenSize.height - 25.f);
    if (engine::Label* scoreLabel = getScoreLabel()) {
        const engine::Rect box = scoreLabel->getBoundingBox();
        corner = engine::Point(box.getMaxX(), box.getMinY());
    }
    // With the top left corner as anchor, the goal hangs below and to the right of the score's
    // bottom right corner.
    label->setAnchorPoint(engine::Vec2(0.f, 1.f));
    label->setPosition(corner);
    // A long goal is squeezed so that it ends at the screen edge.
    const float width = label->getContentSize().width;
    // With 30 points left and a label 45 wide the scale is two thirds. The width test also keeps
    // an empty label from causing a division by zero.
    if (width > 0.f && corner.x + width > screenSize.width)
        label->setScale((screenSize.width - corner.x) / width);
    addChild(label, kTagGoalLabel, kTagGoalLabel);
}

void GameScene::setGoalGauge() {
    engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName(kGaugeFrame);
    engine::ProgressTimer* gauge = engine::ProgressTimer::create(bar);
    if (!gauge) {
        engine::log("GameScene: no %s, the run has no goal gauge", kGaugeFrame);
        return;
    }
    bar->setColor(SkinTable::skin(0).goalColor);
    gauge->setType(engine::ProgressTimer::Type::BAR);
    // A midpoint at the left and a change rate in x alone make the bar fill from left to right at
    // full height.
    gauge->setMidpoint(engine::Vec2(0.f, 0.f));
    gauge->setBarChangeRate(engine::Vec2(1.f, 0.f));
    gauge->setPercentage(0.f);
    gauge->setPosition(screenSize.width / 2, screenSize.height - gauge->getContentSize().height / 2);
    addChild(gauge, kTagGauge, kTagGauge);
}

// Used for the start of a run and again after a revive; the flag tells the help layer which of the
// two it is.
void GameScene::showHelpLayer(bool isRevive) {
    HelpLayer* help = HelpLayer::create(this, stageId, goal, isRevive);
    if (!help) {
        engine::log("GameScene: no help layer");
        return;
    }
    addChild(help, kTagHelp, kTagHelp);
}

void GameScene::onEnter() {
    Layer::onEnter();
    NativeInterface::showIconAd(0);
}

void GameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Waits for the transition to finish. A retry shows the splash ad and is not sent as a start
    // of the stage; a first start is sent and shows no ad here.
    if (isRetry)
        AdInterstitialUtil::getInstance()->showAdSplash();
    else
        NativeInterface::sendStartTracking(stageId);
}

// Looked up by tag at each use, not kept in a field, so a child that is missing or removed gives
// null and no stale pointer.
StageLayer* GameScene::getStage() const {
    return dynamic_cast<StageLayer*>(getChildByTag(kTagStage));
}

engine::Label* GameScene::getScoreLabel() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kTagScoreLabel));
}

engine::Menu* GameScene::getPauseMenu() {
    return dynamic_cast<engine::Menu*>(getChildByTag(kTagPauseMenu));
}

// Switches the pause button only; the stage layer is left alone. It does nothing when the button
// could not be made.
void GameScene::setTouchEnables(bool enabled) {
    if (engine::Menu* menu = getPauseMenu())
        menu->setEnabled(enabled);
}

// --- start, message and best marks ---

void GameScene::startGame() {
    if (StageLayer* stage = getStage())
        stage->gameStart();
    setTouchEnables(true);
    isGameStart = true;
    // The delay runs as an action of this layer, so stopAllActions in titleTouched also cancels a
    // message that has not appeared yet.
    runAction(engine::Sequence::create(engine::DelayTime::create(kMessageDelay),
                                       engine::CallFunc::create([this] { showMessage(); })));
    // addScore shows the marks one point before the best, which a best of 1 is from the start.
    if (best == 1)
        showBestLine();
}

void GameScene::showMessage() {
    // Removes a message still on screen, so that one label at most carries the tag hideMessage
    // looks for.
    hideMessage();
    const int storedBest = PrivateUserDefault::getBestScore(stageId);
    std::string first;
    std::string second;
    if (!PrivateUserDefault::getIsChallengeMode()) {
        first = GameText::format(TextId::GoalMessage, goal);
        // A stored best of 0 means no record yet, so the goal is then shown alone.
        if (storedBest > 0)
            second = GameText::format(TextId::BestMessage, storedBest);
    } else {
        // A challenge run has no goal to name: it shows the best score, or a general text when
        // there is none.
        first = storedBest > 0 ? GameText::format(TextId::BestMessage, storedBest)
                               : std::string(GameText::get(TextId::HighScoreMessage));
    }
    engine::Label* label = engine::Label::createWithTTF(first, kMessageFont, kMessageFontSize,
                                                        engine::Size(0, 0), engine::TextHAlignment::CENTER);
    if (!label) {
        engine::log("GameScene: no %s, the run shows no message", kMessageFont);
        return;
    }
    label->setColor(engine::Color3B::BLACK);
    label->setPosition(screenSize.width / 2, screenSize.height * 0.75f);
    label->setOpacity(0);
    addChild(label, kTagMessage, kTagMessage);
    if (second.empty()) {
        label->runAction(engine::Sequence::create(messageShowing(), engine::RemoveSelf::create()));
    } else {
        // The text is changed while the label is faded out, so the switch is not seen; both
        // showings and the gap take 2.25 seconds. The action runs on the label it captures, and
        // removing the label stops it, so the pointer stays valid while it runs.
        label->runAction(
            engine::Sequence::create(messageShowing(), engine::DelayTime::create(0.05f),
                                     engine::CallFunc::create([label, second] { label->setString(second); }),
                                     messageShowing(), engine::RemoveSelf::create()));
    }
}

void GameScene::hideMessage() {
    if (engine::Node* message = getChildByTag(kTagMessage)) {
        message->stopAllActions();
        message->removeFromParentAndCleanup(true);
    }
}

void GameScene::showBestLine() {
    if (StageLayer* stage = getStage())
        stage->showBestLine();
}

void GameScene::hideBestLine() {
    if (StageLayer* stage = getStage())
        stage->hideBestLine();
}

// --- score and worlds ---

void GameScene::addScore() {
    // Counted first, because the label, the gauge, the best marks and the world step below all
    // work from the new score.
    ++score;
    if (engine::Label* label = getScoreLabel())
        label->setString(format("%d", score));
    CommonFunction::myEffectPlayWithFile(kPointSound);

    if (!PrivateUserDefault::getIsChallengeMode() && goal > 0) {
        // Whole percents: 10 points of 30 give 33. The long long factor keeps the product from
        // overflowing at high scores.
        if (auto* gauge = dynamic_cast<engine::ProgressTimer*>(getChildByTag(kTagGauge)))
            gauge->setPercentage(static_cast<float>(score * 100LL / goal));
    }

    // With a best of 12 the line appears at 11 points and goes at 12. A best at or above the goal
    // is not marked here, and 0 means there is none.
    if (best > 0 && best < goal) {
        if (score + 1 == best)
            showBestLine();
        else if (score == best)
            hideBestLine();
    }
    // A new world every 30 points, but never on the way to the goal itself.
    if (score >= world * kPointsPerWorld && score < goal) {
        ++world;
        replaceWorld(world);
    }
}

void GameScene::replaceWorld(int newWorld) {
    // Each new world earns one revive. It is counted before the skin test, so worlds past the last
    // skin still earn theirs while the look stays as it is.
    ++reviveStock;
    // Worlds count from 1 and skins from 0.
    const int skin = newWorld - 1;
    if (skin > kLastSkin)
        return;
    if (StageLayer* stage = getStage())
        stage->replaceSkin(skin);
    changeBack(skin);
    changeGaugeColor(skin);
}

void GameScene::changeBack(int skin) {
    if (auto* back = dynamic_cast<BackLayer*>(getChildByTag(kTagBack)))
        back->replaceSkin(skin);
    if (auto* front = dynamic_cast<FrontLayer*>(getChildByTag(kTagFront)))
        front->replaceSkin(skin);
}

// A challenge run has no gauge and returns at once. Otherwise the gauge is given a new sprite in
// the skin's colour.
void GameScene::changeGaugeColor(int skin) {
    auto* gauge = dynamic_cast<engine::ProgressTimer*>(getChildByTag(kTagGauge));
    if (!gauge)
        return;
    engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName(kGaugeFrame);
    if (!bar) {
        engine::log("GameScene: no %s, the gauge keeps its colour", kGaugeFrame);
        return;
    }
    bar->setColor(SkinTable::skin(skin).goalColor);
    gauge->setSprite(bar);
}

// --- end of a run and its records ---

void GameScene::endGame(bool success, bool revivable) {
    // Only the first call for an end counts; a second one would record the clear again and queue a
    // second overlay. reviveTouched clears the flag, so a revived run can end in its turn.
    if (isGameOver)
        return;
    isGameOver = true;
    isSuccess = success;
    canRevive = revivable;
    setTouchEnables(false);

    // Saved at once, before any revive is offered, so the record stands whatever the player does
    // next. checkEndingStatus uses the result later.
    isBest = setBestScore(score, stageId);

    if (isSuccess) {
        const int unlocked = PrivateUserDefault::getUnlockedStage();
        // Only a clear at or beyond the furthest unlocked stage opens another, and just one: with
        // 3 unlocked, clearing 3 makes it 4, while clearing 2 leaves it at 3.
        if (stageId >= unlocked)
            PrivateUserDefault::setUnlockedStage(unlocked + 1);
        updateClearCount(stageId);
        NativeInterface::sendClearTracking(stageId);
        engine::log("achievement : %d", stageId);
        NativeInterface::reportAchievementAndroid(stageId);
    }

    // Short-circuits in this order: the host is asked about videos and ads only when a revive could be used.
    const bool offerRevive = canRevive && !isSuccess && reviveStock > 0 &&
                             VideoAdUtil::getInstance()->getIsVideoAvailable() &&
                             NativeInterface::getNeedToDisplayAd();
    // The offer is settled before the delay and captured by value, so the overlay follows the
    // state at the end of the run, not half a second later.
    runAction(engine::Sequence::create(engine::DelayTime::create(kEndDelay),
                                       engine::CallFunc::create([this, offerRevive] {
                                           if (offerRevive)
                                               displayReviveLayer();
                                           else
                                               displayEndingLayer();
                                       })));
}

// A revive layer that cannot be built leads to the ending, so the run does not stay without an
// overlay.
void GameScene::displayReviveLayer() {
    ReviveLayer* revive = ReviveLayer::createWithDelegate(this, score, goal);
    if (!revive) {
        engine::log("GameScene: no revive layer, showing the ending");
        displayEndingLayer();
        return;
    }
    addChild(revive, kTagRevive, kTagRevive);
}

// Plays and the total score are counted here and not in endGame, so a run that is revived and ends
// twice counts once. The test for an ending already on screen guards the same counts against a
// second call.
void GameScene::displayEndingLayer() {
    if (getChildByTag(kTagEnding)) {
        engine::log("GameScene: the ending is already shown");
        return;
    }
    if (getChildByTag(kTagRevive))
        removeChildByTag(kTagRevive);
    updatePlayCount(stageId);
    updateTotalScore(score);
    if (!PrivateUserDefault::getIsChallengeMode()) {
        NativeInterface::reportScoreAndroid(score, stageId);
    } else {
        // All challenge scores are reported under id 0, apart from those of the stages.
        NativeInterface::reportScoreAndroid(score, 0);
        hideMessage();
    }
    // Asked after updatePlayCount, so the number of plays it tests includes the run just ended.
    const int status = checkEndingStatus();
    EndingLayer* ending = EndingLayer::create(gameMode, stageId, score, isSuccess, status);
    if (!ending) {
        engine::log("GameScene: no ending layer");
        return;
    }
    addChild(ending, kTagEnding, kTagEnding);
}

// The first rule that fits wins. With a goal of 90 the good limit lies just above 60, so 61 passes
// and 60 does not. The review status comes from the fifth play on and once only, since asking for
// it also stores that it is done. The poor status needs three plays and a score below a sixth of
// the goal, here 14 or less.
int GameScene::checkEndingStatus() {
    const int plays = PrivateUserDefault::getPlayCount(stageId);
    if (isBest || score >= goal * 0.6666667)
        return EndingLayer::kStatusGood;
    if (plays > 4 && !PrivateUserDefault::getIsReviewDone()) {
        PrivateUserDefault::setIsReviewDone(true);
        return EndingLayer::kStatusReview;
    }
    if (plays > 2 && goal / 6.0 > score)
        return EndingLayer::kStatusPoor;
    return EndingLayer::kStatusNone;
}

void GameScene::closeSplashLayer() {
    if (auto* ending = dynamic_cast<EndingLayer*>(getChildByTag(kTagEnding)))
        ending->closeSplashLayer();
}

void GameScene::updatePlayCount(int stage) {
    // One flush for both, so that a kill cannot leave the stage's count and the total apart.
    const PrivateUserDefault::Batch batch;
    PrivateUserDefault::setPlayCount(
        stage, CommonFunction::addSaturated(PrivateUserDefault::getPlayCount(stage), 1));
    PrivateUserDefault::setTotalPlayCount(
        CommonFunction::addSaturated(PrivateUserDefault::getTotalPlayCount(), 1));
}

void GameScene::updateClearCount(int stage) {
    // Like the play counts: one flush, and no count wraps past the largest int.
    const PrivateUserDefault::Batch batch;
    PrivateUserDefault::setClearCount(
        stage, CommonFunction::addSaturated(PrivateUserDefault::getClearCount(stage), 1));
    PrivateUserDefault::setTotalClearCount(
        CommonFunction::addSaturated(PrivateUserDefault::getTotalClearCount(), 1));
}

// The sum stops at the largest int instead of wrapping to a negative total.
void GameScene::updateTotalScore(int points) {
    const int total = CommonFunction::addSaturated(PrivateUserDefault::getTotalScore(), points);
    PrivateUserDefault::setTotalScore(total);
    engine::log("total score : %d", total);
}

// A score equal to the stored best is not a new best and writes nothing.
bool GameScene::setBestScore(int points, int stage) {
    if (points <= PrivateUserDefault::getBestScore(stage))
        return false;
    PrivateUserDefault::setBestScore(stage, points);
    return true;
}

// --- pause and leaving ---

void GameScene::pauseTouched(engine::Ref*) {
    // Effects are paused before the tap sound starts; the other way round, the tap itself would be
    // silenced.
    engine::AudioEngine::pauseAllEffects();
    CommonFunction::myEffectPlayWithFile(kTapSound);
    pauseGame();
}

// May be called while already paused: the pause layer is added only if none is there, and the
// other steps can be repeated.
void GameScene::pauseGame() {
    if (!getChildByTag(kTagPause)) {
        if (PauseLayer* pause = PauseLayer::createWithDelegate(this))
            addChild(pause, kTagPause, kTagPause);
        else
            engine::log("GameScene: no pause layer");
    }
    setTouchEnables(false);
    engine::Director::getInstance()->pause();
    if (StageLayer* stage = getStage())
        stage->pause();
    engine::AudioEngine::pauseBackgroundMusic();
}

void GameScene::restartTouched() {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    // Undoes the stops of pauseGame for the director and the stage, and makes the pause button
    // work again.
    engine::Director::getInstance()->resume();
    if (StageLayer* stage = getStage())
        stage->resume();
    setTouchEnables(true);
}

void GameScene::titleTouched() {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    // Drops what is still waiting, such as the delayed overlay of endGame, which would otherwise
    // open during the fade to the title.
    stopAllActions();
    unscheduleAllCallbacks();
    // Makes a later endGame return at once, so a hit during the fade leaves no record.
    isGameOver = true;
    // A paused director does not advance its actions, so the fade to the title would stand still
    // without this.
    engine::Director::getInstance()->resume();
    engine::Scene* title = TitleScene::createScene(false);
    if (!title || !GameUi::replaceWithFade(title, kTitleFade, "GameScene"))
        engine::log("GameScene: could not go back to the title");
}

// --- revive ---

void GameScene::reviveTouched() {
    // The score and the world are kept. Clearing this flag lets endGame act again, and the help
    // layer comes up before the stage goes on.
    isGameOver = false;
    setTouchEnables(true);
    // Uses up one of the revives that replaceWorld gave; endGame offers one only when at least one
    // is left.
    --reviveStock;
    if (getChildByTag(kTagRevive))
        removeChildByTag(kTagRevive);
    showHelpLayer(true);
}

// Restarts the stage layer alone; the score, the world and the remaining revives are not touched
// here.
void GameScene::reviveGame() {
    if (StageLayer* stage = getStage())
        stage->gameRestart();
}
