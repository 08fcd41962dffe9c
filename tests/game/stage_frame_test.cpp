/*
 * Checks the helpers a stage calls each frame: the order of head and obstacle work, points earned
 * by distance, the place of the best mark, the delayed clear at the goal and the width of an
 * obstacle. Tests that need a score swap the game scene's own stage for a FrameStage, which logs
 * its calls and counts clears, and read score and goal from the scene around it. The distance
 * tests call the helpers directly with a distance they own, while the clear tests step whole
 * frames after gameStart.
 */
#include "Game/Layers/StageFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/GameFixture.h"

namespace {

constexpr float W = 320.f;
// 0.75 * 320 = 240, the distance that earns a point; the literal 240 in the expected values below
// is this number.
constexpr float kPointDistance = 0.75f * W;

// A stage whose frame is the shared one; its head stays put so the run never ends by itself.
class FrameStage : public StageLayer {
public:
    static FrameStage* make() {
        return engine::createAutoreleased(new FrameStage(), [](FrameStage* s) { return s->init(); });
    }
    void update(float) override {
        StageFrame::runFrame(*this, isGameEnd, [this] { calls.push_back("obstacle"); });
    }
    void updatePlayer() override { calls.push_back("player"); }
    // Counts both answers of the base class, because a refused clear would otherwise leave no
    // trace that a queued one had fired.
    bool stageClear() override {
        const bool accepted = StageLayer::stageClear();
        (accepted ? acceptedClears : refusedClears)++;
        return accepted;
    }

    using StageLayer::isBestLineShown;
    using StageLayer::isGameEnd;

    std::vector<std::string> calls;
    int acceptedClears = 0;
    int refusedClears = 0;
};

class StageFrameTest : public testing_support::GameFixture {
protected:
    // Puts a FrameStage in place of the stage that createScene built, under the same tag and
    // z-order, and takes the help node away. The swap comes before runScene, so the replaced stage
    // does not run a frame.
    FrameStage* start() {
        PrivateUserDefault::setIsChallengeMode(false);
        engine::Scene* scene = GameScene::createScene(kGameModeNormal, 9, false);
        game_ = dynamic_cast<GameScene*>(scene->getChildByTag(2));
        game_->removeChildByTag(GameScene::kTagStage);
        game_->removeChildByTag(GameScene::kTagHelp);
        FrameStage* stage = FrameStage::make();
        game_->addChild(stage, GameScene::kTagStage, GameScene::kTagStage);
        runScene(scene);
        return stage;
    }
    void scoreUpTo(int points) {
        while (game_->getScore() < points)
            game_->addScore();
    }
    engine::Node* bestMark(FrameStage* stage) const { return stage->getChildByTag(StageLayer::kTagBestMark); }

    GameScene* game_ = nullptr;
};

TEST_F(StageFrameTest, FrameRunsHeadThenObstaclesAndNothingOnceEnded) {
    FrameStage* stage = start();
    stage->gameStart();
    step(2);
    EXPECT_EQ(stage->calls, (std::vector<std::string>{"player", "obstacle", "player", "obstacle"}));

    stage->calls.clear();
    // The flag is set by hand and update called directly, so the empty list comes from runFrame's
    // own check and not from gameEnd stopping the updates.
    stage->isGameEnd = true;
    stage->update(1.f / 60);
    EXPECT_TRUE(stage->calls.empty());
}

TEST_F(StageFrameTest, FirstPointNeedsTheSlowRateThenOnePointPerStretch) {
    const StageFrame::DistanceRule rules[] = {{0.7f, 0.35f}, {1.0f, 0.5f}, {0.5f, 0.25f}, {2.0f, 1.0f}};
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.firstPointRate);
        FrameStage* stage = start();
        // The frame in which the running sum first reaches the stretch, summed as the stage sums it.
        int firstFrame = 0;
        for (float sum = 0.f; sum < kPointDistance; sum += rule.firstPointRate)
            ++firstFrame;

        float distance = 0.f;
        int frames = 0;
        // The cap lets a rule that never scores fail on the frame count instead of looping
        // forever. At 0.7 a frame the point comes in frame 343, since 342 frames give only 239.4.
        while (game_->getScore() == 0 && frames < 10000) {
            ++frames;
            const bool scored = StageFrame::scoreByDistance(*stage, distance, rule, W, 0.f);
            EXPECT_EQ(scored, game_->getScore() == 1);
        }
        EXPECT_EQ(frames, firstFrame);
        // The overshoot is dropped, not carried over: 343 * 0.7 = 240.1 leaves 0. The loop below
        // needs that clean start, as 119 frames then give 238 and the 120th gives 240.
        EXPECT_FLOAT_EQ(distance, 0.f);

        // From then on 2.0 per frame: a point every 120 frames.
        for (int point = 2; point <= 4; ++point) {
            for (int i = 0; i < 119; ++i)
                EXPECT_FALSE(StageFrame::scoreByDistance(*stage, distance, rule, W, 0.f));
            EXPECT_EQ(game_->getScore(), point - 1);
            EXPECT_TRUE(StageFrame::scoreByDistance(*stage, distance, rule, W, 0.f));
            EXPECT_EQ(game_->getScore(), point);
        }
    }
}

TEST_F(StageFrameTest, NextPointXTurnsTheMissingDistanceIntoTravel) {
    const StageFrame::DistanceRule rule{0.7f, 0.35f};
    // Before the first point, the rule's second number converts distance into travel: 100 still
    // missing at 0.35 is 285.7 ahead of the head. From score 1 on the two are equal, so 40 missing
    // means 40 ahead. A full stretch gives the head's own x.
    const struct {
        int score;
        float distance;
        float playerX;
        float expected;
    } cases[] = {
        {0, 0.f, 100.f, 100.f + 240.f / 0.35f},
        {0, 140.f, 50.f, 50.f + 100.f / 0.35f},
        {1, 0.f, 100.f, 340.f},
        {5, 200.f, 1000.f, 1040.f},
        {0, 240.f, 10.f, 10.f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(StageFrame::nextPointX(c.score, c.distance, rule, W, c.playerX), c.expected)
            << c.score << " " << c.distance;
}

TEST_F(StageFrameTest, BestMarkFollowsTheNextPointOnlyWhileShown) {
    FrameStage* stage = start();
    const StageFrame::DistanceRule rule{0.7f, 0.35f};
    float distance = 0.f;
    const float hiddenX = bestMark(stage)->getPositionX();
    StageFrame::scoreByDistance(*stage, distance, rule, W, 80.f);
    EXPECT_FLOAT_EQ(bestMark(stage)->getPositionX(), hiddenX);

    stage->showBestLine();
    StageFrame::scoreByDistance(*stage, distance, rule, W, 82.f);
    // The call made while the mark was hidden counted too, so two calls give 1.4, and the mark
    // lands at 82 + 238.6 / 0.35, about 763.7.
    EXPECT_FLOAT_EQ(distance, 1.4f);
    EXPECT_FLOAT_EQ(bestMark(stage)->getPositionX(), 82.f + (240.f - 1.4f) / 0.35f);
    EXPECT_FLOAT_EQ(stage->getChildByTag(StageLayer::kTagBestLine)->getPositionX(),
                    bestMark(stage)->getPositionX());

    // After the first point the marks use the score read before this frame's point.
    scoreUpTo(3);
    distance = 100.f;
    StageFrame::scoreByDistance(*stage, distance, rule, W, 500.f);
    // With a score of 3 the frame adds 2.0 before the mark is placed: 100 becomes 102, and x is
    // 500 + 138 = 638.
    EXPECT_FLOAT_EQ(bestMark(stage)->getPositionX(), 500.f + 240.f - 102.f);
}

TEST_F(StageFrameTest, ReachingTheGoalClearsOnceHalfASecondLater) {
    FrameStage* stage = start();
    stage->gameStart();
    step(5);
    EXPECT_EQ(stage->acceptedClears + stage->refusedClears, 0);

    scoreUpTo(game_->getGoal());
    step(20);
    // Twenty frames are short of the half second and forty are past it, so the clear has to fall
    // within the second batch.
    EXPECT_EQ(stage->acceptedClears, 0);
    EXPECT_FALSE(stage->isGameEnd);

    step(20);
    EXPECT_EQ(stage->acceptedClears, 1);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_TRUE(game_->getIsSuccess());
    // Every frame up to the clear queued one more; those that fired later were refused.
    step(40);
    EXPECT_EQ(stage->acceptedClears, 1);
    EXPECT_GT(stage->refusedClears, 20);
}

TEST_F(StageFrameTest, DeathDuringTheWaitLeavesNoClear) {
    FrameStage* stage = start();
    stage->gameStart();
    scoreUpTo(game_->getGoal());
    step(10);
    ASSERT_TRUE(stage->gameEnd(false));
    step(60);
    EXPECT_EQ(stage->acceptedClears, 0);
    // The clears queued in the ten frames before the death still fire, and stageClear turns them
    // down because the run is already over.
    EXPECT_GT(stage->refusedClears, 0);
    EXPECT_FALSE(game_->getIsSuccess());
}

TEST_F(StageFrameTest, WithoutAGameSceneNothingIsScoredOrQueued) {
    FrameStage* stage = FrameStage::make();
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(StageFrame::queueClearAtGoal(*stage));
    // One more frame passes 240, so the distance goes back to zero even though there is no game
    // scene to take the point and the call returns false.
    float distance = 239.5f;
    EXPECT_FALSE(StageFrame::scoreByDistance(*stage, distance, {0.7f, 0.35f}, W, 0.f));
    EXPECT_FLOAT_EQ(distance, 0.f);
    EXPECT_EQ(stage->getNumberOfRunningActions(), 0);
}

}  // namespace

namespace {

TEST_F(StageFrameTest, ObstacleWidthIsTheScaledFrameWidthOrZeroWithALogLine) {
    // main_enemy_stage_2.png is 20 points wide.
    const struct {
        const char* frame;
        float scale;
        float width;
    } cases[] = {{"main_enemy_stage_2.png", 1.f, 20.f},
                 {"main_enemy_stage_2.png", 1.25f, 25.f},
                 {"no_such_frame.png", 1.f, 0.f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(StageFrame::obstacleWidth(c.frame, c.scale, "TestStage", "the stage has nothing"),
                        c.width)
            << c.frame << " at " << c.scale;
    }
    const std::vector<std::string> log = logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "TestStage: no no_such_frame.png, the stage has nothing"),
              log.end());
}

}  // namespace
