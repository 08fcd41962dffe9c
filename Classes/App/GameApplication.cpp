/*
 * Sets up the screen, the caches and the stored records at launch, then runs the title scene. The
 * record steps work on PrivateUserDefault alone: one counts the launch, the others fill in records
 * that are still at their defaults from older ones, so they do nothing once their target is
 * filled. Going to the background pauses or tidies the running GameScene before the director is
 * halted, and coming back undoes the halt according to the state of that run.
 */
#include "App/GameApplication.h"

#include <algorithm>

#include "App/CommonFunction.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/TitleScene.h"
#include "Native/AdInterstitialUtil.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PhysicsShapeCache.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr double kAnimationInterval = 1.0 / 60.0;
// Upper bound of the per-stage loops below; stages are numbered from 1.
constexpr int kStageCount = 10;
constexpr int kGameSceneTag = 2;

const char* const kSearchPaths[] = {"fonts", "images", "sounds"};
const char* const kEffects[] = {"btn_tap.mp3", "coin03.mp3", "SE_gameover.mp3"};
const char* const kAtlases[] = {"title_image.plist", "select_image.plist", "game_image.plist",
                                "splash_gameimage.plist"};
constexpr const char* kBodyShapes = "main_player_body.plist";

void updateLaunchRecords() {
    // Holds the flushes of the setters below until the function returns, so both records go out in
    // one write.
    const PrivateUserDefault::Batch batch;
    if (!PrivateUserDefault::getInitialLaunch())
        PrivateUserDefault::setInitialLaunch(true);
    // The count stays at INT_MAX once it gets there instead of turning negative.
    const int launchCount = CommonFunction::addSaturated(PrivateUserDefault::getLaunchCount(), 1);
    engine::log("launch count : %d", launchCount);
    PrivateUserDefault::setLaunchCount(launchCount);
}

// Older versions kept only per-stage play counts.
void carryOverTotalPlayCount() {
    // A total other than 0 means there is nothing to carry over. Stage 1 stands for all play here:
    // without a play of it the sum is not made.
    if (PrivateUserDefault::getTotalPlayCount() != 0 || PrivateUserDefault::getPlayCount(1) <= 0)
        return;
    engine::log("==== register total play count ====");
    // Ten int counts can exceed an int, so they are added in 64 bits and cut afterwards; plays of
    // 5 and 3 on two stages give 8.
    long long sum = 0;
    for (int stage = 1; stage <= kStageCount; ++stage)
        sum += PrivateUserDefault::getPlayCount(stage);
    const int total = CommonFunction::saturate(sum);
    engine::log("total play count : %d", total);
    PrivateUserDefault::setTotalPlayCount(total);
    engine::log("====================================");
}

// Older versions unlocked stages without counting clears.
void carryOverClearCounts() {
    const int unlocked = PrivateUserDefault::getUnlockedStage();
    // Writing a clear for stage 1 below makes this test stop the function at later launches. An
    // unlocked stage of 1 is also the default and proves no clear.
    if (PrivateUserDefault::getClearCount(1) != 0 || unlocked <= 1)
        return;
    engine::log("==== register stage clear count ====");
    // There are ten stages: a larger stored number counts them all cleared and makes no records beyond.
    const int cleared = std::min(unlocked - 1, kStageCount);
    const PrivateUserDefault::Batch batch;
    for (int stage = 1; stage <= cleared; ++stage) {
        PrivateUserDefault::setClearCount(stage, 1);
        engine::log("stage %d is 1 clear.", stage);
    }
    PrivateUserDefault::setTotalClearCount(cleared);
    engine::log("====================================");
}

// A player who played before this version had the tutorial never needs it.
void inferTutorialDone() {
    if (PrivateUserDefault::getIsTutorialDone())
        return;
    // A single sign of earlier play is enough: a play of stage 1, a second stage open, or a score
    // on stage 1.
    if (PrivateUserDefault::getPlayCount(1) > 0 || PrivateUserDefault::getUnlockedStage() > 1 ||
        PrivateUserDefault::getBestScore(1) > 0) {
        PrivateUserDefault::setIsTutorialDone(true);
    }
}

}  // namespace

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    setContextAttributes(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // The program creates the view (window or headless surface) before launching, so step one has nothing to
    // do.
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);

    const engine::Size frame = director->getFrameSize();
    // A square frame counts as landscape.
    const bool portrait = frame.width < frame.height;
    const engine::Size design = portrait ? engine::Size(320.f, 480.f) : engine::Size(480.f, 320.f);
    // The factor is 2 both ways: 960 / 480 in portrait, 640 / 320 in landscape.
    director->setContentScaleFactor((portrait ? 960.f : 640.f) / design.height);
    director->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::FIXED_WIDTH);

    // The search paths come before the loads below, which name their files without a folder.
    engine::FileUtils::getInstance()->setSearchPaths({std::begin(kSearchPaths), std::end(kSearchPaths)});
    for (const char* effect : kEffects)
        engine::AudioEngine::preloadEffect(effect);
    // Sprites are made from frame names looked up in this cache, so the atlases must be in before
    // the first scene is built.
    for (const char* atlas : kAtlases)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);

    updateLaunchRecords();
    carryOverTotalPlayCount();
    carryOverClearCounts();
    engine::PhysicsShapeCache::getInstance()->addShapesWithFile(kBodyShapes, 1.0f, 1.0f);
    inferTutorialDone();
    AdInterstitialUtil::getInstance()->recordLaunchTime();

    engine::Scene* scene = createFirstScene();
    if (!scene) {
        engine::log("GameApplication: the first scene could not be made");
        return true;
    }
    director->runWithScene(scene);
    return true;
}

engine::Scene* GameApplication::createFirstScene() {
    return TitleScene::createScene(true);
}

GameScene* GameApplication::getRunningGameScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running)
        return nullptr;
    // Tag 2 is not unique to a run: FreeFlightScene gives it to its stage layer. The cast turns
    // such a child, or no child at all, into null.
    return dynamic_cast<GameScene*>(running->getChildByTag(kGameSceneTag));
}

void GameApplication::applicationDidEnterBackground() {
    if (GameScene* game = getRunningGameScene()) {
        // A run under way is paused, a finished one has its splash layer closed, and one that has
        // not started is left as it is.
        if (game->getIsGameStart() && !game->getIsGameOver()) {
            game->pauseGame();
        } else if (game->getIsGameOver()) {
            game->closeSplashLayer();
        }
    }
    // Comes after the calls on the game scene, which thus still run with the director active.
    engine::Director::getInstance()->pause();
    AdInterstitialUtil::getInstance()->recordHideTime();
    engine::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    // A run paused on the way out waits behind its pause layer for the player.
    GameScene* game = getRunningGameScene();
    const bool runInProgress = game && game->getIsGameStart() && !game->getIsGameOver();
    // Takes back the director's pause() for screens without a run in progress.
    if (!runInProgress)
        engine::Director::getInstance()->resume();
    AdInterstitialUtil::getInstance()->showAdSplashBack();
    // Needed in both cases, as stopAnimation was called whatever the state of the run.
    engine::Director::getInstance()->startAnimation();
}
