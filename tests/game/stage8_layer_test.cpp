#include "Game/Layers/Stage8Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kStageId = 3;
constexpr float kHit = 0.485f;

// Stage 8 with its head, flags and balls open to the test.
class TestStage8 : public Stage8Layer {
public:
    using Stage8Layer::enemies;
    using Stage8Layer::goalColor;
    using Stage8Layer::isBestLineShown;
    using Stage8Layer::isGameEnd;
    using Stage8Layer::isUndead;
    using Stage8Layer::mainColor;
    using Stage8Layer::player;
    using Stage8Layer::velocityY;
};

// One ball as built, with the top of the ball below it.
struct BuiltBall {
    const engine::Sprite* sprite;
    float base;
};

class Stage8LayerTest : public testing_support::StageTestFixture {
protected:
    // A game scene of stage 3 running the test stage in place of its own, with the help card gone.
    TestStage8* start() { return startStage<TestStage8>(kStageId); }
    // The full-size ball and its gap unit.
    static engine::Size fullSize() {
        engine::Sprite* ball = engine::Sprite::createWithSpriteFrameName("main_enemy_stage_3.png");
        return ball ? ball->getBoundingBox().size : engine::Size();
    }
    static float unit() { return fullSize().height / 4; }

    static int maxShiftSteps(float scale) { return scale == 1.0f ? 1 : (scale == 0.5f ? 2 : 3); }

    // What a built column says of its draws, checked against the stacking rules on the way: each ball
    // stacked a gap above the one below at its drawn size, the column ending with the first ball that reaches
    // over the top, which is shown a size smaller (or, at the smallest size, moved above the screen); each
    // ball shifted right by whole steps of half its drawn width and a gap unit, fewer for bigger balls.
    struct DrawnBall {
        float scale;
        int steps;
        bool shrunk;
        bool moved;
    };
    static std::vector<DrawnBall> readColumn(const std::vector<BuiltBall>& column, float headX, float gap) {
        const engine::Size full = fullSize();
        const float q = full.height / 4;
        std::vector<DrawnBall> drawn;
        for (size_t i = 0; i < column.size(); ++i) {
            const engine::Sprite* ball = column[i].sprite;
            const float shown = ball->getScale();
            const float y = ball->getPositionY();
            const bool last = i + 1 == column.size();
            DrawnBall d{shown, 0, false, false};
            const auto stackedAt = [&](float scale) {
                return full.height * scale / 2 + column[i].base + gap;
            };
            const float shift = ball->getPositionX() - headX - W;
            const auto wholeSteps = [&](float scale) {
                const float steps = shift / (full.width * scale / 2 + q);
                return std::fabs(steps - std::round(steps)) < 1e-3f;
            };
            // A small ball moved above the screen, unless it is a middle one shown small that was stacked
            // just there, which only its shift can tell.
            if (last && shown == 0.25f && y == H + gap &&
                !(std::fabs(stackedAt(0.5f) - y) < 1e-3f && !wholeSteps(0.25f))) {
                d.moved = true;
            } else if (last && std::fabs(stackedAt(shown) - y) > 1e-3f) {
                d.scale = 2 * shown;
                d.shrunk = true;
            }
            EXPECT_TRUE(d.scale == 0.25f || d.scale == 0.5f || d.scale == 1.0f)
                << "ball " << i << " " << d.scale;
            const float h = full.height * d.scale;
            const float stackedY = stackedAt(d.scale);
            if (!d.moved) {
                EXPECT_NEAR(y, stackedY, 1e-3f) << "ball " << i;
            }
            // The stack goes on below the top and ends with the ball that reaches it; only one that reaches
            // over it is shown smaller or moved.
            const float stackedTop = stackedY + h / 2;
            EXPECT_EQ(stackedTop >= H, last) << "ball " << i;
            EXPECT_EQ(stackedTop > H, d.shrunk || d.moved) << "ball " << i;
            const float steps = shift / (full.width * d.scale / 2 + q);
            d.steps = static_cast<int>(std::lround(steps));
            EXPECT_NEAR(steps, static_cast<float>(d.steps), 1e-3f) << "ball " << i;
            EXPECT_GE(d.steps, 0) << "ball " << i;
            EXPECT_LE(d.steps, maxShiftSteps(d.scale)) << "ball " << i;
            drawn.push_back(d);
        }
        return drawn;
    }

    // Builds one column from the seed and reads back each ball with the top of the one below it.
    static std::vector<BuiltBall> buildColumn(TestStage8* stage, uint64_t seed) {
        const size_t first = stage->enemies.size();
        engine::setRandomSeed(seed);
        stage->createEnemy();
        std::vector<BuiltBall> column;
        float base = 0.f;
        for (size_t i = first; i < stage->enemies.size(); ++i) {
            column.push_back({stage->enemies[i], base});
            base = stage->enemies[i]->getBoundingBox().getMaxY();
        }
        return column;
    }
};

TEST_F(Stage8LayerTest, StartsWithoutBallsAndBuildsTheFirstColumnAfter91Frames) {
    TestStage8* stage = start();
    EXPECT_TRUE(stage->enemies.empty());
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveInterval(), 90);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    EXPECT_FALSE(stage->getGoalWavePlaced());

    const float headX = stage->player->getPositionX();
    for (int frame = 1; frame <= 90; ++frame) {
        stage->updateEnemy();
        ASSERT_TRUE(stage->enemies.empty()) << frame;
        EXPECT_EQ(stage->getFrameCount(), frame);
    }
    stage->updateEnemy();
    EXPECT_EQ(stage->getFrameCount(), 0);
    ASSERT_FALSE(stage->enemies.empty());
    for (const engine::Sprite* ball : stage->enemies) {
        EXPECT_GE(ball->getPositionX(), headX + W);
        EXPECT_EQ(ball->getTag(), 101);
        EXPECT_EQ(ball->getLocalZOrder(), 101);
        EXPECT_EQ(ball->getParent(), stage);
        EXPECT_EQ(ball->getColor(), SkinTable::skin(0).mainColor);
    }
    // The next one comes 91 frames later again.
    const size_t columnSize = stage->enemies.size();
    for (int frame = 1; frame <= 90; ++frame)
        stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), columnSize);
    stage->updateEnemy();
    EXPECT_GT(stage->enemies.size(), columnSize);
    EXPECT_FALSE(stage->isGameEnd);
}

TEST_F(Stage8LayerTest, ColumnsStackFromBottomToTopWithTheGapOfTheScore) {
    const struct {
        int score;
        float gapUnits;
    } cases[] = {{0, 1.f}, {7, 1.f}, {8, 0.75f}, {20, 0.75f}, {21, 0.5f}, {40, 0.5f}};
    const float q = unit();
    ASSERT_FLOAT_EQ(q, 24.f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        TestStage8* stage = start();
        scoreUpTo(c.score);
        int shrunk = 0;
        int moved = 0;
        std::map<float, std::set<int>> steps;  // seen for each drawn size
        for (uint64_t seed = 1; seed <= 150; ++seed) {
            SCOPED_TRACE(seed);
            const float headX = stage->player->getPositionX();
            const std::vector<BuiltBall> built = buildColumn(stage, seed);
            ASSERT_FALSE(built.empty());
            for (const DrawnBall& d : readColumn(built, headX, c.gapUnits * q)) {
                steps[d.scale].insert(d.steps);
                shrunk += d.shrunk ? 1 : 0;
                moved += d.moved ? 1 : 0;
            }
            for (const BuiltBall& b : built) {
                EXPECT_EQ(b.sprite->getColor(), stage->mainColor);
                EXPECT_EQ(b.sprite->getTag(), 101);
                EXPECT_EQ(b.sprite->getLocalZOrder(), 101);
            }
        }
        // Both ways of sticking out over the top were seen, and every shift each size may take.
        EXPECT_GT(shrunk, 0);
        EXPECT_GT(moved, 0);
        EXPECT_EQ(steps,
                  (std::map<float, std::set<int>>{{0.25f, {0, 1, 2, 3}}, {0.5f, {0, 1, 2}}, {1.0f, {0, 1}}}));
        EXPECT_FALSE(stage->getGoalWavePlaced());
        engine::Director::getInstance()->reset();
    }
}

// Counted over many seeded columns, every ball at the size it was drawn (the top one's from how it is
// shown); the margin is wide and the seeds fixed, so only a wrong share fails.
TEST_F(Stage8LayerTest, SizesComeAs41InAHundredSmall40Middle19Full) {
    TestStage8* stage = start();
    std::map<float, int> counts;
    int balls = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        const float headX = stage->player->getPositionX();
        for (const DrawnBall& d : readColumn(buildColumn(stage, seed), headX, unit())) {
            ++counts[d.scale];
            ++balls;
        }
    }
    ASSERT_GT(balls, 1000);
    EXPECT_NEAR(static_cast<double>(counts[0.25f]) / balls, 0.41, 0.04) << counts[0.25f] << " of " << balls;
    EXPECT_NEAR(static_cast<double>(counts[0.5f]) / balls, 0.40, 0.04) << counts[0.5f] << " of " << balls;
    EXPECT_NEAR(static_cast<double>(counts[1.0f]) / balls, 0.19, 0.04) << counts[1.0f] << " of " << balls;
}

TEST_F(Stage8LayerTest, AHeadWithinTheHitDistanceOfABallsCentreEndsTheRun) {
    const struct {
        float scale;
        float factor;  // of the hit distance
        bool hit;
    } cases[] = {{0.25f, 0.f, true}, {0.25f, 1.f, true},    {0.25f, 1.001f, false},
                 {0.5f, 0.5f, true}, {0.5f, 1.f, true},     {0.5f, 1.001f, false},
                 {1.0f, 1.f, true},  {1.0f, 1.001f, false}, {1.0f, 1.1f, false}};
    for (const auto& c : cases) {
        TestStage8* stage = start();
        engine::Sprite* ball = engine::Sprite::createWithSpriteFrameName("main_enemy_stage_3.png");
        ASSERT_NE(ball, nullptr);
        ball->setScale(c.scale);
        ball->setPosition(0.f, 0.f);
        stage->addChild(ball, 101, 101);
        stage->enemies.push_back(ball);
        const float reach = kHit * ball->getBoundingBox().size.width;
        stage->player->setPosition(0.f, reach * c.factor);
        stage->updateEnemy();
        EXPECT_EQ(stage->isGameEnd, c.hit) << c.scale << " " << c.factor;
        EXPECT_EQ(game_->getIsGameOver(), c.hit);
        if (c.hit) {
            EXPECT_TRUE(game_->getCanRevive());
        }
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage8LayerTest, HitsAreIgnoredWhileUndead) {
    TestStage8* stage = start();
    stage->createEnemy();
    ASSERT_FALSE(stage->enemies.empty());
    stage->startPlayerUndead();
    stage->player->setPosition(stage->enemies.front()->getPosition());
    stage->updateEnemy();
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(game_->getIsGameOver());
}

TEST_F(Stage8LayerTest, ABallGoesOnlyWellBehindTheHeadAndOnePerFrame) {
    const float limit = 0.425f * W + 100.f;
    const struct {
        float behind;  // head x minus the first ball's x
        size_t left;
    } cases[] = {{limit - 1.f, 3}, {limit, 3}, {limit + 0.5f, 2}, {limit + 1000.f, 2}};
    for (const auto& c : cases) {
        TestStage8* stage = start();
        std::vector<engine::Sprite*> balls;
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* ball = engine::Sprite::createWithSpriteFrameName("main_enemy_stage_3.png");
            ASSERT_NE(ball, nullptr);
            ball->setPosition(1000.f, 400.f);
            stage->addChild(ball, 101, 101);
            stage->enemies.push_back(ball);
            balls.push_back(ball);
        }
        // All three are far behind when the first is, yet only the first may go this frame.
        stage->player->setPosition(1000.f + c.behind, 100.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), c.left) << c.behind;
        EXPECT_EQ(balls[0]->getParent() == stage, c.left == 3) << c.behind;
        EXPECT_EQ(stage->enemies.back(), balls[2]);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage8LayerTest, TheColumnTwoShortOfTheGoalIsStraightGoalColouredAndTheLast) {
    int endedHigh = 0;   // columns with a ball stacked above 85 % of the height
    int allGoal = 0;     // columns whose balls all started lower: goal-coloured to the top
    int plainAbove = 0;  // ordinary balls stacked over a finished goal column
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        TestStage8* stage = start();
        scoreUpTo(game_->getGoal() - 2);
        const float headX = stage->player->getPositionX();
        const std::vector<BuiltBall> balls = buildColumn(stage, seed);
        // Straight and goal-coloured up to and including the first ball stacked above 85 % of the height.
        bool ended = false;
        for (const BuiltBall& b : balls) {
            if (!ended) {
                EXPECT_EQ(b.sprite->getColor(), stage->goalColor) << seed;
                EXPECT_FLOAT_EQ(b.sprite->getPositionX(), headX + W) << seed;
                ended = b.base > 0.85f * H;
            } else {
                ++plainAbove;
                EXPECT_EQ(b.sprite->getColor(), stage->mainColor) << seed;
            }
        }
        ++(ended ? endedHigh : allGoal);
        // Whichever way it ended, it is the one goal column: nothing follows it.
        EXPECT_TRUE(stage->getGoalWavePlaced()) << seed;
        const size_t count = stage->enemies.size();
        stage->createEnemy();
        EXPECT_EQ(stage->enemies.size(), count) << "no column after the goal column, seed " << seed;
        for (int frame = 0; frame < 200; ++frame)
            stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), count) << seed;
        engine::Director::getInstance()->reset();
    }
    EXPECT_GT(endedHigh, 0);
    EXPECT_GT(allGoal, 0);
    EXPECT_GT(plainAbove, 0);
}

TEST_F(Stage8LayerTest, OnlyTheScoreTwoShortOfTheGoalMakesAGoalColumn) {
    for (int offset : {3, 1, 0}) {
        TestStage8* stage = start();
        scoreUpTo(game_->getGoal() - offset);
        for (int column = 0; column < 5; ++column)
            stage->createEnemy();
        for (const engine::Sprite* ball : stage->enemies)
            EXPECT_EQ(ball->getColor(), stage->mainColor) << offset;
        EXPECT_FALSE(stage->getGoalWavePlaced());
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage8LayerTest, ANewSkinTintsEveryBallPlain) {
    expectNewSkinTintsEveryEnemyPlain(start(), 4);
}

TEST_F(Stage8LayerTest, DistanceScoresTheFirstPointAfter240FramesThenEvery120) {
    TestStage8* stage = start();
    // Level flight in the middle: only the distance matters here.
    const std::vector<int> pointFrames = distancePointFrames(stage, 480, 0.5f, true, [&] {
        hover(stage, H / 2);
        stage->updatePlayer();
    });
    EXPECT_EQ(pointFrames, (std::vector<int>{240, 360, 480}));
    EXPECT_FALSE(stage->isGameEnd);
}

TEST_F(Stage8LayerTest, ReachingTheGoalClearsOnceHalfASecondLater) {
    for (bool dieInBetween : {false, true}) {
        SCOPED_TRACE(dieInBetween);
        TestStage8* stage = start();
        expectGoalClearsHalfASecondLater(stage, dieInBetween);
        EXPECT_EQ(PrivateUserDefault::getClearCount(kStageId), dieInBetween ? 0 : 1);
        // Later queued clears find the stage ended.
        step(40);
        EXPECT_EQ(PrivateUserDefault::getClearCount(kStageId), dieInBetween ? 0 : 1);
        PrivateUserDefault::setClearCount(kStageId, 0);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage8LayerTest, AStoppedStageMovesNothingAndARevivedOneKeepsItsBalls) {
    TestStage8* stage = start();
    stage->gameStart();
    // Hover in the middle until the first column stands ahead.
    for (int frame = 0; frame < 91; ++frame) {
        hover(stage, H / 2);
        step(1);
    }
    ASSERT_FALSE(stage->enemies.empty());
    ASSERT_FALSE(stage->isGameEnd);
    const std::deque<engine::Sprite*> balls = stage->enemies;
    stage->player->setPosition(balls.front()->getPosition());
    stage->updateEnemy();
    ASSERT_TRUE(stage->isGameEnd);
    const int count = stage->getFrameCount();
    step(10);
    EXPECT_EQ(stage->getFrameCount(), count);

    stage->gameRestart();
    step(62);  // the revive takes a second
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(stage->isUndead);
    EXPECT_EQ(stage->enemies, balls);
    EXPECT_GT(stage->getFrameCount(), count);
}

}  // namespace
