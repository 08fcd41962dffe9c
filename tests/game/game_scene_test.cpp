/*
 * Drives the game scene through building, scoring, ending, pausing, reviving and leaving, and
 * checks what each step leaves in the node tree, the stored user defaults and the recorded host,
 * log and audio lines. Most tests open a run through the fixture's start(), which stores the mode
 * first and then runs the scene. Table tests often create scenes directly, without running them.
 * Stored counts and recorded lines carry over from one table row to the next, so several
 * expectations are running totals. Delays are counted in frames at 60 per second, with a frame or
 * more to spare.
 */
#include "Game/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/Layers/BackLayer.h"
#include "Game/Layers/EndingLayer.h"
#include "Game/Layers/FrontLayer.h"
#include "Game/Layers/HelpLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "Game/Layers/SkinTable.h"
#include "Game/Layers/SplashLayer.h"
#include "Game/Layers/Stage1Layer.h"
#include "Menu/TitleScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "engine/Sprite.h"
#include "tests/support/GameFixture.h"

namespace {

// Screen size in points. Expected positions are worked out from it, so W / 2, H / 2 is the middle
// of the screen.
constexpr float W = 320.f;
constexpr float H = 480.f;
// The help card fades for 0.1 s before it starts the run.
constexpr int kHelpFrames = 10;
// The pause button's bounce before the pause: 0.175 s.
constexpr int kPauseButtonFrames = 12;

// The game scene with its run's numbers open to the test.
class ProbeScene : public GameScene {
public:
    // Runs the same init as an ordinary creation but on the derived type, since the create
    // functions of GameScene return a plain GameScene whose score and isBest are closed to the
    // test. init decides whether a scene comes back at all, so callers check for null.
    static ProbeScene* make(int stage) {
        return engine::createAutoreleased(
            new ProbeScene(), [&](ProbeScene* p) { return p->init(kGameModeNormal, stage, false); });
    }
    using GameScene::isBest;
    using GameScene::score;
};

class GameSceneTest : public testing_support::GameFixture {
protected:
    // The mode has to be stored before the scene is created, because the children are chosen while
    // it is being built: a challenge run gets no gauge and no goal label. The result is null if no
    // game scene is found under tag 2.
    GameScene* start(int stage, bool challenge = false, bool retry = false) {
        PrivateUserDefault::setIsChallengeMode(challenge);
        runScene(GameScene::createScene(kGameModeNormal, stage, retry));
        return game();
    }
    // Looks the scene up anew on each call, so it follows the latest start(). A pointer kept from
    // an earlier run must not be used in its place.
    static GameScene* game() { return dynamic_cast<GameScene*>(findByTags({2})); }
    // Any touch on the card starts the run.
    void dismissHelp() {
        // The tap only begins the card's fade. The run starts when the fade is over, so the frames
        // have to pass before a caller may look at the started run.
        tap(engine::Vec2(W / 2, H / 2));
        step(kHelpFrames);
    }
    // The assertions stop only this helper and not the test that calls it, so callers still check
    // for the pause layer themselves. The pause comes after the button's bounce, which is why the
    // frames are stepped here.
    void tapPauseButton() {
        engine::Menu* menu = game()->getPauseMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->getChildren().empty());
        tap(worldCenter(menu->getChildren().front()));
        step(kPauseButtonFrames);
    }
    // Counts lines that match in full, arguments included: "showIconAd(0)" does not match a line
    // with another number.
    int countHost(const std::string& line) const {
        const std::vector<std::string> lines = hostLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int countLog(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Compares only the start of each call, because a recorded call may go on with further
    // arguments after the file name. rfind with position 0 can match at the front and nowhere
    // else.
    static int countAudio(const std::string& prefix) {
        const auto& calls = engine::AudioEngine::recordedCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Null in a challenge run, which has no gauge. Tests that read it directly rely on an ordinary
    // run.
    static engine::ProgressTimer* gauge() {
        return dynamic_cast<engine::ProgressTimer*>(game()->getChildByTag(GameScene::kTagGauge));
    }
    // The target is a total and not an amount to add: from 30 points, addScores(scene, 31) adds
    // one. A target already reached adds nothing. Points go in one at a time so that every
    // threshold on the way is passed.
    static void addScores(GameScene* scene, int target) {
        while (scene->getScore() < target)
            scene->addScore();
    }
};

TEST_F(GameSceneTest, AnOrdinaryRunBuildsEveryChildWithZOrderEqualToTag) {
    GameScene* scene = start(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getTag(), 2);
    // Tag 9 is the help card, so this list holds only until the card is tapped. The pause layer
    // (14) and the ending (15) join later and are drawn above all of these.
    for (int tag : {1, 2, 3, 6, 7, 8, 9, 13}) {
        engine::Node* child = scene->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getLocalZOrder(), tag) << tag;
    }
    EXPECT_NE(dynamic_cast<BackLayer*>(scene->getChildByTag(1)), nullptr);
    EXPECT_NE(dynamic_cast<Stage1Layer*>(scene->getStage()), nullptr);
    EXPECT_NE(dynamic_cast<FrontLayer*>(scene->getChildByTag(3)), nullptr);
    auto* help = dynamic_cast<HelpLayer*>(scene->getChildByTag(9));
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->getIsRevive());
    EXPECT_EQ(dynamic_cast<BackLayer*>(scene->getChildByTag(1))->getInvertGround(), false);

    // The pause button's top left corner 12.5 points in and 15 down; it waits for the run to start.
    engine::Menu* menu = scene->getPauseMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    // The corner is measured on the button and not on the menu around it. The score label below
    // takes its height from the same box, 10 points under the button's middle.
    const engine::Rect button = menu->getChildren().front()->getBoundingBox();
    EXPECT_FLOAT_EQ(button.getMinX(), 12.5f);
    EXPECT_FLOAT_EQ(button.getMaxY(), H - 15.f);

    engine::Label* scoreLabel = scene->getScoreLabel();
    ASSERT_NE(scoreLabel, nullptr);
    EXPECT_EQ(scoreLabel->getString(), "0");
    EXPECT_EQ(scoreLabel->getPosition(), engine::Vec2(W - 30.f, button.getMidY() - 10.f));
    auto* goalLabel = dynamic_cast<engine::Label*>(scene->getChildByTag(7));
    ASSERT_NE(goalLabel, nullptr);
    EXPECT_EQ(goalLabel->getString(), "/30");
    // Both labels sit on the same point, 30 points from the right edge. The goal may not run past
    // the edge, and 0.01 absorbs float rounding.
    EXPECT_EQ(goalLabel->getPosition(), scoreLabel->getPosition());
    EXPECT_LE(goalLabel->getBoundingBox().getMaxX(), W + 0.01f);

    ASSERT_NE(gauge(), nullptr);
    EXPECT_EQ(gauge()->getPercentage(), 0.f);
    // A new run begins in world 1, which uses skin 0.
    EXPECT_EQ(gauge()->getSprite()->getColor(), SkinTable::skin(0).goalColor);
    EXPECT_FLOAT_EQ(gauge()->getBoundingBox().getMaxY(), H);
    EXPECT_FLOAT_EQ(gauge()->getPositionX(), W / 2);

    EXPECT_FALSE(scene->getIsGameStart());
    EXPECT_FALSE(scene->getIsGameOver());
    EXPECT_FALSE(scene->getIsGamePause());
    EXPECT_EQ(countHost("showIconAd(0)"), 1);
    EXPECT_EQ(countHost("sendStartTracking(1)"), 1);
}

// A challenge run still has a goal value of 30, but nothing displays it. Going one point past it
// leaves the run in world 1 with no revive earned.
TEST_F(GameSceneTest, AChallengeRunHasNoGoalDisplay) {
    GameScene* scene = start(1, true);
    EXPECT_EQ(scene->getChildByTag(6), nullptr);
    EXPECT_EQ(scene->getChildByTag(7), nullptr);
    EXPECT_NE(scene->getScoreLabel(), nullptr);
    EXPECT_EQ(scene->getGoal(), 30);
    addScores(scene, 31);
    EXPECT_EQ(scene->getWorld(), 1);
    EXPECT_EQ(scene->getReviveStock(), 0);
}

TEST_F(GameSceneTest, TheStageTableBuildsEachStagesLayer) {
    // The class numbers are not the stage numbers.
    const struct {
        int stage;
        const char* layer;  // null: no layer
        const char* line;
    } cases[] = {{1, "Stage1Layer", nullptr},
                 {2, "Stage10Layer", nullptr},
                 {3, "Stage8Layer", nullptr},
                 {4, "Stage4Layer", nullptr},
                 {5, "Stage9Layer", nullptr},
                 {6, "Stage7Layer", nullptr},
                 {7, "Stage5Layer", nullptr},
                 {8, "Stage6Layer", nullptr},
                 {9, "Stage2Layer", nullptr},
                 {10, "Stage3Layer", nullptr},
                 {0, nullptr, "GameScene: there is no stage 0"},
                 {11, nullptr, "GameScene: there is no stage 11"}};
    // The scenes are created but never run, so this checks construction alone. Stages 0 and 11 lie
    // just outside the table on either side: creation still succeeds, without a stage layer and
    // with one log line each.
    for (const auto& c : cases) {
        GameScene* scene = GameScene::create(kGameModeNormal, c.stage, false);
        ASSERT_NE(scene, nullptr) << c.stage;
        if (c.layer) {
            ASSERT_NE(scene->getStage(), nullptr) << c.stage;
            EXPECT_EQ(engine::nodeClassName(*scene->getStage()), c.layer) << c.stage;
        } else {
            EXPECT_EQ(scene->getStage(), nullptr) << c.stage;
        }
        EXPECT_EQ(scene->getStageId(), c.stage);
        // Stage 4 is the one stage with inverted ground. The back layer is there for the two
        // missing stages as well, so the cast may be used without a check.
        EXPECT_EQ(dynamic_cast<BackLayer*>(scene->getChildByTag(1))->getInvertGround(), c.stage == 4);
        if (c.line) {
            EXPECT_EQ(countLog(c.line), 1) << c.line;
        }
        // A run without a stage layer still takes points and ends safely.
        scene->startGame();
        scene->addScore();
        scene->endGame(false, true);
        EXPECT_TRUE(scene->getIsGameOver());
    }
}

// The goal is 30 * (clears + 1): 2 clears give 90 and 333 clears give 10020.
TEST_F(GameSceneTest, TheGoalGrowsThirtyWithEveryClear) {
    const struct {
        int clears;
        int goal;
        const char* label;
    } cases[] = {{0, 30, "/30"}, {1, 60, "/60"}, {2, 90, "/90"}, {32, 990, "/990"}, {333, 10020, "/10020"}};
    // These scenes do not go through start(), so the mode is stored by hand. In challenge mode the
    // goal label looked up below would not exist.
    PrivateUserDefault::setIsChallengeMode(false);
    for (const auto& c : cases) {
        PrivateUserDefault::setClearCount(1, c.clears);
        // The best score differs from both the clear count and the goal in every row, so a mix-up
        // of the three would show: 32 clears go with a best of 36 and a goal of 990.
        PrivateUserDefault::setBestScore(1, c.clears + 4);
        GameScene* scene = GameScene::create(kGameModeNormal, 1, false);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getGoal(), c.goal);
        EXPECT_EQ(scene->getBest(), c.clears + 4);
        auto* label = dynamic_cast<engine::Label*>(scene->getChildByTag(7));
        ASSERT_NE(label, nullptr) << c.clears;
        EXPECT_EQ(label->getString(), c.label);
        // A long goal is squeezed to end at the screen edge.
        EXPECT_LE(label->getBoundingBox().getMaxX(), W + 0.01f) << c.goal;
    }
}

// An ordinary run names the goal first and then the best score, if there is one. A challenge run
// has no goal to name: it shows the best score, or a call for a high score when the best is 0.
TEST_F(GameSceneTest, ATapOnTheHelpCardStartsTheRunAndTheMessageFollows) {
    const struct {
        bool challenge;
        int best;
        std::vector<std::string> texts;
    } cases[] = {
        {false, 0, {"目指せスコア\n30"}},
        {false, 5, {"目指せスコア\n30", "自己ベスト\n5"}},
        {true, 0, {"目指せハイスコア"}},
        {true, 7, {"自己ベスト\n7"}},
    };
    for (const auto& c : cases) {
        PrivateUserDefault::setBestScore(1, c.best);
        GameScene* scene = start(1, c.challenge);
        dismissHelp();
        ASSERT_TRUE(scene->getIsGameStart());
        EXPECT_EQ(scene->getChildByTag(9), nullptr);
        EXPECT_TRUE(scene->getPauseMenu()->isEnabled());

        // Watch the label's text and opacity until it is gone.
        std::vector<std::string> seen;
        int brightest = 0;
        bool appeared = false;
        // The limit of 200 frames ends the loop even if no label ever comes, and the comparison of
        // the texts then fails instead of the test hanging.
        for (int frame = 0; frame < 200; ++frame) {
            auto* label = dynamic_cast<engine::Label*>(scene->getChildByTag(5));
            if (label) {
                appeared = true;
                EXPECT_EQ(label->getColor(), engine::Color3B::BLACK);
                EXPECT_EQ(label->getPosition(), engine::Vec2(W / 2, H * 0.75f));
                brightest = std::max<int>(brightest, label->getOpacity());
                // A text is noted only when it changes, so a message that stays for many frames
                // counts once and the list gives the order of the messages.
                if (seen.empty() || seen.back() != label->getString())
                    seen.push_back(label->getString());
            } else if (appeared) {
                // The first frame without the label ends the watch. Two messages must therefore
                // follow each other with no empty frame between them, or the second would be
                // missed.
                break;
            }
            // Keep the head on screen while the message plays.
            engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
            // Odd frames press and even frames release, so the head gets a fresh touch every
            // second frame.
            events->dispatchTouch(frame % 2 ? engine::TouchPhase::Began : engine::TouchPhase::Ended, 0,
                                  engine::Vec2(W / 2, H / 2));
            step();
        }
        EXPECT_EQ(seen, c.texts) << c.best;
        // The message never becomes fully opaque: its peak is 229 out of 255.
        EXPECT_EQ(brightest, 229);
        EXPECT_EQ(scene->getChildByTag(5), nullptr);
        // The last event may have been a press. Without the cancel, that finger would still be
        // down when the next row starts its run.
        engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    }
}

TEST_F(GameSceneTest, PointsMoveTheLabelTheGaugeAndTheWorlds) {
    PrivateUserDefault::setClearCount(1, 2);  // goal 90
    GameScene* scene = start(1);
    ASSERT_EQ(scene->getGoal(), 90);
    auto* back = dynamic_cast<BackLayer*>(scene->getChildByTag(1));
    auto* front = dynamic_cast<FrontLayer*>(scene->getChildByTag(3));
    const struct {
        int score;
        int percent;
        int world;
        int skin;
    } checkpoints[] = {{1, 1, 1, 0},   {29, 32, 1, 0}, {30, 33, 2, 1},  {59, 65, 2, 1},
                       {60, 66, 3, 2}, {89, 98, 3, 2}, {90, 100, 3, 2}, {125, 100, 3, 2}};
    // The rows stand on both sides of each change. The percentage is cut and not rounded, 59 * 100
    // / 90 = 65.5 giving 65, and it stops at 100. The world rises at 30 and 60 but not at 90, the
    // goal itself, so 125 points are still world 3.
    for (const auto& c : checkpoints) {
        addScores(scene, c.score);
        EXPECT_EQ(scene->getScoreLabel()->getString(), std::to_string(c.score));
        EXPECT_EQ(static_cast<int>(gauge()->getPercentage()), c.percent) << c.score;
        EXPECT_EQ(scene->getWorld(), c.world) << c.score;
        // Each new world earns one revive, and none has been spent here. The skin number is also
        // one less than the world, as the table has few enough worlds not to run out of skins.
        EXPECT_EQ(scene->getReviveStock(), c.world - 1) << c.score;
        EXPECT_EQ(back->getSkin(), c.skin) << c.score;
        EXPECT_EQ(front->getSkin(), c.skin) << c.score;
        EXPECT_EQ(gauge()->getSprite()->getColor(), SkinTable::skin(c.skin).goalColor) << c.score;
        auto* stage = dynamic_cast<Stage1Layer*>(scene->getStage());
        ASSERT_NE(stage, nullptr);
        for (const engine::Sprite* bar : stage->getBars())
            EXPECT_EQ(bar->getColor(), SkinTable::skin(c.skin).mainColor) << c.score;
    }
    // One coin sound for every point, even those after the goal. The help card was never
    // dismissed, so points count before the run has started too.
    EXPECT_EQ(countAudio("playEffect coin03.mp3"), 125);
}

TEST_F(GameSceneTest, WorldsBeyondTheLastSkinKeepItButStillCountForRevives) {
    PrivateUserDefault::setClearCount(1, 9);  // goal 300: worlds change at 30 ... 270
    GameScene* scene = start(1);
    // 299 is the last score before the goal and has passed all nine changes, which gives world 10
    // and nine revives. Skin 6 is reached at 180 points, and the changes at 210, 240 and 270 keep
    // it.
    addScores(scene, 299);
    EXPECT_EQ(scene->getWorld(), 10);
    EXPECT_EQ(scene->getReviveStock(), 9);
    EXPECT_EQ(dynamic_cast<BackLayer*>(scene->getChildByTag(1))->getSkin(), 6);
    EXPECT_EQ(gauge()->getSprite()->getColor(), SkinTable::skin(6).goalColor);
}

// The marks show at best - 1 and only when the best lies below the goal. A best of 45 shows
// nothing against a goal of 30, but after one clear the goal is 60 and the marks come at 44.
TEST_F(GameSceneTest, BestMarksShowOnePointBeforeTheBestAndHideAtIt) {
    const struct {
        int best;
        int clears;
        std::vector<int> shownAt;  // scores (after the start) at which the marks are visible
    } cases[] = {
        {0, 0, {}},   {1, 0, {0}},   {2, 0, {1}},
        {10, 0, {9}}, {29, 0, {28}}, {30, 0, {}},  // the goal itself: never
        {45, 0, {}},  {45, 1, {44}},
    };
    for (const auto& c : cases) {
        PrivateUserDefault::setBestScore(1, c.best);
        PrivateUserDefault::setClearCount(1, c.clears);
        GameScene* scene = start(1);
        scene->startGame();
        auto* stage = scene->getStage();
        std::vector<int> shown;
        // The first round adds no point, so it reads the marks just as the start left them. That
        // is how a best of 1 can show them at score 0.
        for (int s = 0; s <= 60; ++s) {
            addScores(scene, s);
            if (stage->getChildByTag(200)->isVisible())
                shown.push_back(s);
        }
        EXPECT_EQ(shown, c.shownAt) << c.best;
    }
}

TEST_F(GameSceneTest, ADeathStoresOnlyABetterScoreAndEndsOnce) {
    PrivateUserDefault::setBestScore(1, 5);
    GameScene* scene = start(1);
    scene->startGame();
    addScores(scene, 4);
    scene->endGame(false, true);
    EXPECT_TRUE(scene->getIsGameOver());
    EXPECT_FALSE(scene->getIsBest());
    EXPECT_FALSE(scene->getPauseMenu()->isEnabled());
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 5);

    // A second end changes nothing, not even with a clear.
    addScores(scene, 9);
    scene->endGame(true, false);
    EXPECT_FALSE(scene->getIsSuccess());
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 5);
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 0);

    step(31);
    ASSERT_NE(scene->getChildByTag(15), nullptr);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);
    // The score is reported when the ending opens and not when the run ends. The report therefore
    // carries the 9 points reached by then, while the best score was judged on the 4 at the first
    // end.
    EXPECT_EQ(countHost("reportScore(9, 1)"), 1);

    PrivateUserDefault::setBestScore(1, 5);
    GameScene* second = start(1);
    // One point above the stored best is the smallest score that must replace it.
    addScores(second, 6);
    second->endGame(false, false);
    EXPECT_TRUE(second->getIsBest());
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 6);
}

// The next stage opens only when the cleared stage is the highest one open: stage 3 with 3 open
// gives 4, while stages 1 and 2 leave 3 as it is.
TEST_F(GameSceneTest, AClearUnlocksOnlyFromTheHighestStageAndCountsAndReports) {
    const struct {
        int stage;
        int unlocked;
        int unlockedAfter;
    } cases[] = {{1, 1, 2}, {1, 3, 3}, {3, 3, 4}, {2, 3, 3}};
    int totalClears = 0;
    for (const auto& c : cases) {
        PrivateUserDefault::setUnlockedStage(c.unlocked);
        // Read before the clear because stage 1 appears twice in the table and already has one
        // clear the second time.
        const int clears = PrivateUserDefault::getClearCount(c.stage);
        GameScene* scene = GameScene::create(kGameModeNormal, c.stage, false);
        ASSERT_NE(scene, nullptr);
        scene->endGame(true, false);
        ++totalClears;
        EXPECT_TRUE(scene->getIsSuccess());
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), c.unlockedAfter) << c.stage << " " << c.unlocked;
        EXPECT_EQ(PrivateUserDefault::getClearCount(c.stage), clears + 1);
        EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), totalClears);
    }
    // Stage 1 is cleared in two rows, so its tracking and achievement lines come twice. Stages 2
    // and 3 are cleared once each.
    EXPECT_EQ(countHost("sendClearTracking(1)"), 2);
    EXPECT_EQ(countHost("reportAchievement(1)"), 2);
    EXPECT_EQ(countHost("reportAchievement(3)"), 1);
    EXPECT_EQ(countLog("achievement : 2"), 1);
}

TEST_F(GameSceneTest, TheEndingFollowsHalfASecondLaterWithTheRecordsOfTheRun) {
    const struct {
        bool challenge;
        bool success;
        int score;
        const char* report;
    } cases[] = {{false, false, 7, "reportScore(7, 1)"},
                 {false, true, 30, "reportScore(30, 1)"},
                 {true, false, 12, "reportScore(12, 0)"}};
    int plays = 0;
    int total = 0;
    for (const auto& c : cases) {
        GameScene* scene = start(1, c.challenge);
        addScores(scene, c.score);
        scene->endGame(c.success, true);
        // Frame 29 is just short of half a second. The run is over by then, but neither the ending
        // layer nor the play count has moved, because both come with the delayed step.
        step(29);
        EXPECT_EQ(scene->getChildByTag(15), nullptr);
        EXPECT_EQ(PrivateUserDefault::getPlayCount(1), plays);
        step(2);
        auto* ending = dynamic_cast<EndingLayer*>(scene->getChildByTag(15));
        ASSERT_NE(ending, nullptr);
        EXPECT_EQ(ending->getLocalZOrder(), 15);
        EXPECT_EQ(ending->getScore(), c.score);
        EXPECT_EQ(ending->getIsSuccess(), c.success);
        EXPECT_EQ(ending->getStage(), 1);
        ++plays;
        // The totals run on over the rows: 7, 37 and 49 points. They all differ, so each total is
        // logged exactly once.
        total += c.score;
        EXPECT_EQ(PrivateUserDefault::getPlayCount(1), plays);
        EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), plays);
        EXPECT_EQ(PrivateUserDefault::getTotalScore(), total);
        EXPECT_EQ(countLog("total score : " + std::to_string(total)), 1);
        // An ordinary run reports under its stage number, a challenge run under 0.
        EXPECT_EQ(countHost(c.report), 1) << c.report;
        // No video on this host: a revive is never offered, even with worlds passed.
        EXPECT_EQ(scene->getChildByTag(16), nullptr);
    }
}

// The goal is 30 here. A new best or 21 points gives status 1, whatever the play count. Otherwise
// a fifth play gives 3 while the review is not done, and a low score from the third play on gives
// 2: 4 points do, 5 points give 0.
TEST_F(GameSceneTest, TheEndingStatusPrefersAGoodResultAndAsksForAReviewOnlyOnce) {
    const struct {
        int plays;  // the stage's play count including this run
        bool reviewDone;
        bool isBest;
        int score;
        int status;
        bool reviewDoneAfter;
    } cases[] = {
        {1, false, true, 0, 1, false},   {1, false, false, 20, 0, false},  // 20 is just short of two thirds
        {1, false, false, 21, 1, false}, {5, false, true, 0, 1, false},    // good beats the review
        {5, false, false, 0, 3, true},   {5, true, false, 0, 2, true},    {4, false, false, 0, 2, false},
        {3, false, false, 4, 2, false},  {3, false, false, 5, 0, false},  {2, false, false, 0, 0, false},
        {9, true, false, 10, 0, true},
    };
    for (const auto& c : cases) {
        PrivateUserDefault::setPlayCount(1, c.plays);
        PrivateUserDefault::setIsReviewDone(c.reviewDone);
        ProbeScene* scene = ProbeScene::make(1);
        ASSERT_NE(scene, nullptr);
        // The fields are set directly so that each row tests the decision alone, without the
        // sounds and stored values that real points and a real end would bring.
        scene->score = c.score;
        scene->isBest = c.isBest;
        EXPECT_EQ(scene->checkEndingStatus(), c.status) << c.plays << " " << c.score;
        // Choosing status 3 is what marks the review as done, so the same play count gives 2 the
        // next time. The other rows must leave the flag as it was.
        EXPECT_EQ(PrivateUserDefault::getIsReviewDone(), c.reviewDoneAfter) << c.plays << " " << c.score;
    }
}

TEST_F(GameSceneTest, PauseAndContinue) {
    GameScene* scene = start(1);
    dismissHelp();
    StageLayer* stage = scene->getStage();
    // Starting the run may already have recorded calls. Clearing them makes the counts below cover
    // the pause alone.
    engine::AudioEngine::clearRecordedCalls();
    tapPauseButton();
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(14));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getLocalZOrder(), 14);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(stage->isPaused());
    EXPECT_FALSE(scene->getPauseMenu()->isEnabled());
    EXPECT_EQ(countAudio("pauseAllEffects"), 1);
    EXPECT_EQ(countAudio("playEffect btn_tap.mp3"), 1);

    // The run stands still while paused; a second pause lays no second layer.
    const engine::Vec2 layerAt = stage->getPosition();
    // Half a second of frames would move a running stage layer, so an unchanged position shows
    // that it really stands still.
    step(30);
    EXPECT_EQ(stage->getPosition(), layerAt);
    scene->pauseGame();
    int pauseLayers = 0;
    for (engine::Node* child : scene->getChildren())
        pauseLayers += dynamic_cast<PauseLayer*>(child) != nullptr;
    EXPECT_EQ(pauseLayers, 1);

    // The handler is called directly, without a tap. Continuing undoes the pause of both the
    // director and the stage, but it does not ask for the effects to be resumed.
    pause->restartTouched();
    EXPECT_EQ(scene->getChildByTag(14), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(stage->isPaused());
    EXPECT_TRUE(scene->getPauseMenu()->isEnabled());
    EXPECT_EQ(countAudio("resumeAllEffects"), 0);
    EXPECT_FALSE(scene->getIsGameOver());
}

TEST_F(GameSceneTest, LeavingFromThePauseGoesToTheTitle) {
    GameScene* scene = start(1);
    dismissHelp();
    scene->pauseGame();
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(14));
    ASSERT_NE(pause, nullptr);
    pause->titleTouched();
    // Leaving ends the run and also lifts the director's pause, without which the change to the
    // title could not play in the frames that follow.
    EXPECT_TRUE(scene->getIsGameOver());
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    step(40);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<TitleScene*>(running->getChildByTag(1)), nullptr);
}

TEST_F(GameSceneTest, CloseSplashLayerClosesTheEndingsPrompt) {
    GameScene* scene = start(1);
    // The call must be harmless while there is no ending layer that could hold a prompt.
    scene->closeSplashLayer();  // nothing to close yet
    scene->endGame(false, false);
    step(31);
    auto* ending = dynamic_cast<EndingLayer*>(scene->getChildByTag(15));
    ASSERT_NE(ending, nullptr);
    // The prompt is put up by hand, so the test does not depend on when the ending would show one
    // itself.
    ending->setSplash(SplashLayer::kTypeTweet);
    ASSERT_NE(ending->getChildByTag(EndingLayer::kTagSplash), nullptr);
    scene->closeSplashLayer();
    EXPECT_EQ(ending->getChildByTag(EndingLayer::kTagSplash), nullptr);
}

// The retry comes first on purpose. The host lines of both runs are counted together, so the count
// must still be 0 after the retry and become 1 with the ordinary run.
TEST_F(GameSceneTest, ARetryAsksForTheInterstitialInsteadOfTracking) {
    start(2, false, true);
    EXPECT_EQ(countHost("sendStartTracking(2)"), 0);
    EXPECT_EQ(countHost("showIconAd(0)"), 1);
    start(2, false, false);
    EXPECT_EQ(countHost("sendStartTracking(2)"), 1);
}

TEST_F(GameSceneTest, AReviveShowsTheSecondCardAndRestartsTheStage) {
    PrivateUserDefault::setClearCount(1, 2);
    GameScene* scene = start(1);
    dismissHelp();
    // With two clears the goal is 90, so 31 points have passed the change at 30 and earned exactly
    // one revive.
    addScores(scene, 31);
    ASSERT_EQ(scene->getReviveStock(), 1);
    // The end comes from the stage layer here, as it does in play, and has to reach the scene. The
    // two lines after it check that it did.
    ASSERT_TRUE(scene->getStage()->gameEnd(false));
    ASSERT_TRUE(scene->getIsGameOver());
    ASSERT_TRUE(scene->getCanRevive());

    scene->reviveTouched();
    EXPECT_FALSE(scene->getIsGameOver());
    // The revive uses up the one in stock, although the world stays at 2. From here on the stock
    // is no longer world - 1.
    EXPECT_EQ(scene->getReviveStock(), 0);
    EXPECT_TRUE(scene->getPauseMenu()->isEnabled());
    auto* help = dynamic_cast<HelpLayer*>(scene->getChildByTag(9));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->getIsRevive());
    // The score, world and the pending ending stay; the card's tap starts the revive animation.
    scene->stopAllActions();
    dismissHelp();
    // The revive is recognised by a log line that begins with "player (". The rest of the line is
    // not compared.
    bool revived = false;
    for (const std::string& line : logLines())
        revived = revived || line.rfind("player (", 0) == 0;
    EXPECT_TRUE(revived);
    EXPECT_EQ(scene->getScore(), 31);
    EXPECT_EQ(scene->getWorld(), 2);
}

}  // namespace
