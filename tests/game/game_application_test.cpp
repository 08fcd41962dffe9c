/*
 * Runs the application's start-up and its background and foreground callbacks against a fixture,
 * then reads the results from the stored records, the log, the recorded audio calls and the host
 * calls. Most tests write records first and launch afterwards, because start-up is what counts the
 * launch and fills in totals, stage clears and the tutorial flag from earlier data. Tests that
 * loop over such records switch to a new settings file for each case. The last ones put a game
 * scene in place after the launch and check what the two callbacks do to it.
 */
#include "App/GameApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameMode.h"
#include "Game/GameScene.h"
#include "Game/Layers/EndingLayer.h"
#include "Game/Layers/SplashLayer.h"
#include "Menu/TitleScene.h"
#include "Native/AdInterstitialUtil.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/PhysicsShapeCache.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "tests/support/GameFixture.h"

namespace {

class GameApplicationTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since it sets the very paths and caches that the lines
        // below empty again.
        GameFixture::SetUp();
        // Start-up sets these itself; start from what a fresh program has.
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
    }
    // The shape cache is cleared here as well, so that shapes loaded by a launch do not reach the
    // next test.
    void TearDown() override {
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
        GameFixture::TearDown();
    }

    // A failed ASSERT returns from this helper only; the calling test goes on and reports its own
    // failures too.
    void launch() { ASSERT_TRUE(app_.applicationDidFinishLaunching()); }

    // Matches a whole line, not a part of one: "launch count : 1" is not found in "launch count :
    // 10".
    bool logged(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    size_t loggedCount(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    // Built anew with the fixture for each test; a test that launches twice uses the same object
    // both times.
    GameApplication app_;
};

TEST_F(GameApplicationTest, FirstLaunchCountsOneAndCarriesNothingOver) {
    launch();
    EXPECT_TRUE(logged("launch count : 1"));
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 1);
    // Only the first launch sets this; the zero counts below show that without earlier plays no
    // total is written.
    EXPECT_TRUE(PrivateUserDefault::getInitialLaunch());
    EXPECT_FALSE(logged("==== register total play count ===="));
    EXPECT_FALSE(logged("==== register stage clear count ===="));
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 0);
    EXPECT_FALSE(PrivateUserDefault::getIsTutorialDone());
}

TEST_F(GameApplicationTest, SetsUpScreenPathsCachesAndTheFirstScene) {
    launch();
    engine::Director* director = engine::Director::getInstance();
    // The 320 by 480 design size fits a portrait frame, and the content scale of 2 matches images
    // drawn at twice that size.
    EXPECT_EQ(director->getVisibleSize(), engine::Size(320, 480));
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"fonts", "images", "sounds"}));
    for (const char* frame :
         {"title_title_jp.png", "select_btn_frame.png", "main_rope.png", "splash_frame.png"}) {
        // SetUp emptied the frame cache, so a frame found here was loaded by the launch.
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame(frame)) << frame;
    }
    for (const char* shape : {"main_rope", "main_enemy_stage_5_1", "main_enemy_stage_5_2"}) {
        EXPECT_TRUE(engine::PhysicsShapeCache::getInstance()->hasShape(shape)) << shape;
    }
    EXPECT_NE(findFirst<TitleScene>(), nullptr);
}

TEST_F(GameApplicationTest, MissingAssetsAreLoggedAndStartUpGoesOn) {
    // An empty directory stands in as the resource root, so none of the asset files can be found.
    // It is a local object and lasts until the frames have been stepped and the log read.
    testing_support::TempDir empty;
    engine::FileUtils::getInstance()->setResourceRoot(empty.path());
    launch();
    // A few frames make sure that the first scene also runs without its images, not merely that it
    // can be created.
    step(3);
    EXPECT_TRUE(logged("launch count : 1"));
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 1);
    EXPECT_FALSE(engine::PhysicsShapeCache::getInstance()->hasShape("main_rope"));
    // Each missing file is named in the log.
    const std::vector<std::string> lines = logLines();
    for (const char* file : {"btn_tap.mp3", "SE_gameover.mp3", "title_image.plist", "splash_gameimage.plist",
                             "main_player_body.plist"}) {
        // Looks for the file name anywhere in a line, so the wording of the message may change
        // freely.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(file) != std::string::npos;
        })) << file;
    }
}

TEST_F(GameApplicationTest, AsksForTheContextAttributes) {
    // Zeroes first, so that the values read back can only come from the call under test.
    engine::Application::setContextAttributes(engine::GLContextAttrs{0, 0, 0, 0, 0, 0});
    app_.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::Application::getContextAttributes();
    // Gathered into vectors to compare all six at once and print both sides on failure.
    EXPECT_EQ((std::vector<int>{attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(GameApplicationTest, PreloadsTheThreeEffectsAndTouchesNoMusic) {
    launch();
    step(2);
    // The round trip to the background is included because pausing and resuming are further places
    // where music could be touched.
    app_.applicationDidEnterBackground();
    app_.applicationWillEnterForeground();
    const std::vector<std::string> preloads = {"preload btn_tap.mp3", "preload coin03.mp3",
                                               "preload SE_gameover.mp3"};
    const std::vector<std::string>& calls = engine::AudioEngine::recordedCalls();
    // Has to stop the test when there are fewer calls, because begin() + 3 below would run past
    // the end.
    ASSERT_GE(calls.size(), preloads.size());
    // Compares order as well as content: the preloads are the first three audio calls.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3), preloads);
    for (const std::string& call : calls)
        EXPECT_EQ(call.find("Music"), std::string::npos) << call;
}

TEST_F(GameApplicationTest, TheStartUpTitleShowsNoInterstitial) {
    // From the tenth launch on there is no launch wait: only the starting-up case keeps the first title
    // clear.
    PrivateUserDefault::setLaunchCount(10);
    // Ready before the launch, so a missing interstitial is not merely the result of an
    // uninitialised helper.
    AdInterstitialUtil::getInstance()->init();
    launch();
    step(3);
    const std::vector<std::string> calls = hostLines();
    // Host lines are recorded as text, so the absence of this exact call is the check.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "showAdSplash(1)"), calls.end());
}

TEST_F(GameApplicationTest, StartUpRecordsTheLaunchTimeForTheBackgroundRule) {
    // Long after the fixture's own launch record: an interstitial would be due if start-up forgot its own.
    frames_ += 600 * 60;
    launch();
    // Start-up has just recorded the launch time, so the interval since then is zero and nothing
    // is due.
    EXPECT_FALSE(AdInterstitialUtil::getInstance()->showAdSplashBack());
}

TEST_F(GameApplicationTest, ComingBackAfterThreeMinutesAwayShowsAnInterstitial) {
    const struct {
        int secondsAway;
        bool shows;
    } cases[] = {{10, false}, {179, false}, {180, true}, {400, true}};
    launch();
    step(2);
    for (const auto& c : cases) {
        // Each stay starts long after the last one ended, so only its own length counts.
        frames_ += 1000 * 60;
        app_.applicationDidEnterBackground();
        // Host lines add up over the cases; remembering the count lets each case look only at what
        // its own return added.
        const size_t before = hostLines().size();
        // The fixture's clock counts frames, 60 to a second, so time away passes without running
        // the main loop.
        frames_ += static_cast<uint64_t>(c.secondsAway) * 60;
        app_.applicationWillEnterForeground();
        const std::vector<std::string> after = hostLines();
        const std::vector<std::string> added(after.begin() + static_cast<long>(before), after.end());
        // The limit is inclusive: 179 seconds show nothing, 180 show one. Comparing the whole list
        // also rules out a second call.
        EXPECT_EQ(added, c.shows ? std::vector<std::string>{"showAdSplash(1)"} : std::vector<std::string>{})
            << c.secondsAway << " s away";
    }
}

TEST_F(GameApplicationTest, LaunchesCountUp) {
    // The launch adds one before it logs and stores, so 9 becomes 10 in both places.
    PrivateUserDefault::setLaunchCount(9);
    launch();
    EXPECT_TRUE(logged("launch count : 10"));
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 10);
}

TEST_F(GameApplicationTest, LandscapeFrameGetsTheLandscapeDesignSize) {
    engine::Director::getInstance()->setFrameSize(engine::Size(960, 640));
    launch();
    // The design size turns with the frame: 960 by 640 pixels give 480 by 320, and the scale stays
    // 960 / 480 = 2.
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size(480, 320));
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 2.f);
}

TEST_F(GameApplicationTest, TotalPlayCountIsSummedOnceFromTheStages) {
    PrivateUserDefault::setPlayCount(1, 3);
    PrivateUserDefault::setPlayCount(2, 4);
    // The highest stage is included to show that the sum, 3 + 4 + 5 = 12, reaches all the way to
    // stage 10.
    PrivateUserDefault::setPlayCount(10, 5);
    launch();
    EXPECT_TRUE(logged("==== register total play count ===="));
    EXPECT_TRUE(logged("total play count : 12"));
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 12);

    // A stored total is never recomputed.
    PrivateUserDefault::setPlayCount(1, 30);
    // Summing again would give 30 + 4 + 5 = 39. The stored 12 keeps the second launch from doing
    // so.
    launch();
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 12);
    EXPECT_EQ(loggedCount("==== register total play count ===="), 1u);
}

TEST_F(GameApplicationTest, NoTotalIsRegisteredWithoutPlaysOfStageOne) {
    // Plays of stage 1 decide whether a sum is made at all, so four plays of stage 2 alone leave
    // the total at 0.
    PrivateUserDefault::setPlayCount(2, 4);
    launch();
    EXPECT_FALSE(logged("==== register total play count ===="));
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 0);
}

TEST_F(GameApplicationTest, ClearCountsAreRegisteredForUnlockedStages) {
    // Stage 4 being open implies that the three stages before it were cleared, so each gets one
    // clear and the total is 3; stage 4 itself gets none.
    PrivateUserDefault::setUnlockedStage(4);
    launch();
    EXPECT_TRUE(logged("==== register stage clear count ===="));
    for (int stage = 1; stage <= 3; ++stage) {
        EXPECT_EQ(PrivateUserDefault::getClearCount(stage), 1) << stage;
        EXPECT_TRUE(logged("stage " + std::to_string(stage) + " is 1 clear."));
    }
    EXPECT_EQ(PrivateUserDefault::getClearCount(4), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 3);
}

TEST_F(GameApplicationTest, ClearCountsAreLeftAloneWhenAlreadyCountedOrNothingIsUnlocked) {
    const struct {
        int unlocked;
        int clearsOfStageOne;
    } cases[] = {{1, 0}, {4, 2}};
    // The first case has nothing open beyond stage 1; the second has stage 4 open but stage 1
    // already holds 2 clears. Either condition alone prevents the carry-over.
    for (const auto& c : cases) {
        PrivateUserDefault::setUnlockedStage(c.unlocked);
        PrivateUserDefault::setClearCount(1, c.clearsOfStageOne);
        // Cleared in each case, so a total other than 0 after the launch could only have been
        // written by it.
        PrivateUserDefault::setTotalClearCount(0);
        launch();
        EXPECT_EQ(PrivateUserDefault::getClearCount(1), c.clearsOfStageOne) << c.unlocked;
        EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 0) << c.unlocked;
    }
    EXPECT_FALSE(logged("==== register stage clear count ===="));
}

// Records of an older version, or edited by hand, may hold any number: the carry-over still touches only the
// ten stages, once, and leaves no records behind for stages that do not exist.
TEST_F(GameApplicationTest, AHugeUnlockedStageCarriesOverOnlyTheTenStages) {
    // The values start just above the ten stages and go up to the largest int, so a loop bounded
    // by the stored value would show up as extra records or a very long run.
    for (const int unlocked : {12, 1000, 1000000000, INT_MAX}) {
        SCOPED_TRACE(unlocked);
        // Each case needs records without clear counts; those left by the case before would stop
        // the carry-over.
        engine::UserDefault::reset();
        engine::UserDefault::getInstance()->setFilePath(dir_.file("unlocked-" + std::to_string(unlocked)));
        PrivateUserDefault::setUnlockedStage(unlocked);
        launch();
        for (int stage = 1; stage <= 10; ++stage)
            EXPECT_EQ(PrivateUserDefault::getClearCount(stage), 1) << stage;
        // Asks for the key itself, because a count that reads as 0 would not tell an absent record
        // from one written as 0.
        EXPECT_FALSE(
            engine::UserDefault::getInstance()->hasKey(PrivateUserDefault::getKeyName("ClearCount_11")));
        EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 10);
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), unlocked) << "the stored value stays";
        EXPECT_TRUE(logged("stage 10 is 1 clear."));
        EXPECT_FALSE(logged("stage 11 is 1 clear."));
    }
}

// Counters saturate at the largest int instead of wrapping; the sum of the carry-over takes negative counts
// as they are.
TEST_F(GameApplicationTest, CountersAtTheirLimitStayThere) {
    // In each case stage 1 has a positive count, without which no total would be made. "one below"
    // reaches INT_MAX exactly; ten stages at INT_MAX are held there. With 3 and -10 the total is
    // -7, and 1 plus twice INT_MIN stops at INT_MIN instead of wrapping round.
    const struct {
        const char* what;
        int launches;
        std::vector<int> plays;  // of stages 1, 2, ...
        int launchesAfter;
        int totalAfter;
    } cases[] = {
        {"the largest counts", INT_MAX, {INT_MAX, 5}, INT_MAX, INT_MAX},
        {"one below", INT_MAX - 1, {INT_MAX - 1, 1}, INT_MAX, INT_MAX},
        {"every stage at the limit", 0, std::vector<int>(10, INT_MAX), 1, INT_MAX},
        {"negative counts", -5, {3, -10}, -4, -7},
        {"the most negative", INT_MIN, {1, INT_MIN, INT_MIN}, INT_MIN + 1, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::UserDefault::reset();
        engine::UserDefault::getInstance()->setFilePath(dir_.file(std::string(c.what) + ".xml"));
        PrivateUserDefault::setLaunchCount(c.launches);
        // Stages count from 1 and the vector from 0, so plays[0] belongs to stage 1.
        for (size_t i = 0; i < c.plays.size(); ++i)
            PrivateUserDefault::setPlayCount(static_cast<int>(i) + 1, c.plays[i]);
        launch();
        EXPECT_EQ(PrivateUserDefault::getLaunchCount(), c.launchesAfter);
        EXPECT_TRUE(logged("launch count : " + std::to_string(c.launchesAfter)));
        EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), c.totalAfter);
        EXPECT_TRUE(logged("total play count : " + std::to_string(c.totalAfter)));
        EXPECT_EQ(PrivateUserDefault::getPlayCount(1), c.plays[0]) << "the stored value stays";
    }
}

TEST_F(GameApplicationTest, EarlierPlayMarksTheTutorialDone) {
    // Any one of three signs is enough: a play of stage 1, a stage open beyond the first, or a
    // best score on stage 1. A best score on stage 2 by itself is not.
    const struct {
        const char* what;
        void (*arrange)();
        bool done;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a play of stage 1", [] { PrivateUserDefault::setPlayCount(1, 1); }, true},
        {"an unlocked stage", [] { PrivateUserDefault::setUnlockedStage(2); }, true},
        {"a best score on stage 1", [] { PrivateUserDefault::setBestScore(1, 3); }, true},
        {"a best score elsewhere", [] { PrivateUserDefault::setBestScore(2, 3); }, false},
    };
    for (const auto& c : cases) {
        engine::UserDefault::reset();
        // The case's name also serves as its file name, so no case reads the records of another.
        engine::UserDefault::getInstance()->setFilePath(dir_.file(std::string(c.what) + ".xml"));
        // Runs after the switch of files and before the launch, so that start-up finds these
        // records in the new file.
        c.arrange();
        launch();
        EXPECT_EQ(PrivateUserDefault::getIsTutorialDone(), c.done) << c.what;
    }
}

TEST_F(GameApplicationTest, BackgroundOutsideARunResumesOnReturn) {
    launch();
    step(2);
    engine::Director* director = engine::Director::getInstance();
    app_.applicationDidEnterBackground();
    // Pausing stops the game's time, while stopping the animation halts the frames themselves; the
    // return has to undo both.
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    app_.applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
}

TEST_F(GameApplicationTest, BackgroundDuringARunPausesItAndTheReturnWaitsForThePlayer) {
    launch();
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, 1, false);
    engine::Director::getInstance()->replaceScene(scene);
    // A replaced scene takes over only when frames run, so the lookup below needs these steps
    // first.
    step(2);
    GameScene* game = GameApplication::getRunningGameScene();
    ASSERT_NE(game, nullptr);
    // Without a started run the background callback would treat the scene like any other and
    // resume it on return.
    game->startGame();
    step(1);

    app_.applicationDidEnterBackground();
    EXPECT_NE(game->getChildByTag(14), nullptr) << "the pause layer";
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    app_.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    // Frames are drawn again while the game's time stands still, which keeps the pause layer
    // visible and leaves resuming to the player.
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

TEST_F(GameApplicationTest, BackgroundAfterARunClosesThePromptAndResumesOnReturn) {
    launch();
    engine::Director::getInstance()->replaceScene(GameScene::createScene(kGameModeNormal, 1, false));
    step(2);
    GameScene* game = GameApplication::getRunningGameScene();
    ASSERT_NE(game, nullptr);
    game->startGame();
    game->endGame(false, false);
    // Half a second is 30 frames; the remaining ten are a margin.
    step(40);  // the ending layer comes half a second later
    auto* ending = dynamic_cast<EndingLayer*>(game->getChildByTag(GameScene::kTagEnding));
    ASSERT_NE(ending, nullptr);
    // Opens a prompt on the ending layer, so that the callback has something to close.
    ending->setSplash(SplashLayer::kTypeReview);
    ASSERT_NE(ending->getChildByTag(EndingLayer::kTagSplash), nullptr);

    app_.applicationDidEnterBackground();
    EXPECT_EQ(game->getChildByTag(14), nullptr) << "no pause layer once the run is over";
    EXPECT_EQ(ending->getChildByTag(EndingLayer::kTagSplash), nullptr) << "the open prompt is closed";
    app_.applicationWillEnterForeground();
    // With the run over there is nothing to hold for the player, so the return resumes at once.
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
}

}  // namespace
