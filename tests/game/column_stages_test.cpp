// The rules both column stages share, run on each: stage 2's upright blocks and stage 10's turned enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "Game/GameScene.h"
#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/ColumnStageFixture.h"

namespace {

using testing_support::BlockColumns;
using testing_support::ColumnFit;
using testing_support::columnFollowsLayout;
using testing_support::TurnedColumns;

constexpr float W = 320.f;
constexpr float H = 480.f;

// Each test runs once per Columns type, which supplies what differs between the stages: the enemy
// class, the rotation, the densest spacing, whether pieces run, and the check of the stage's
// companions. The base class depends on the template parameter, so fixture members have to be
// reached through this->.
template <class Columns>
class ColumnStageTest : public testing_support::ColumnStageFixture<Columns> {};

using ColumnStages = ::testing::Types<BlockColumns, TurnedColumns>;
TYPED_TEST_SUITE(ColumnStageTest, ColumnStages, testing_support::ColumnStageNames);

TYPED_TEST(ColumnStageTest, StartsEmptyAndMeasuresOnePiece) {
    auto* stage = this->start();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->enemies.empty());
    TypeParam::expectCompanions(stage);
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveCount(), 0);
    // With an interval of 70 a column still takes 71 frames, since the count has to pass the
    // interval and not just reach it.
    EXPECT_EQ(stage->getWaveInterval(), 70);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    EXPECT_FALSE(stage->getGoalWavePlaced());
    const float w = this->pieceWidth();
    ASSERT_GT(w, 0.f);
    EXPECT_FLOAT_EQ(stage->getEnemySize(), w);
    EXPECT_FLOAT_EQ(stage->ropeMargin, w / 2);
}

TYPED_TEST(ColumnStageTest, TheFirstColumnComesInThe71stFrameOfPlayThenEvery71) {
    auto* stage = this->start();
    stage->gameStart();
    for (int frame = 1; frame <= 70; ++frame) {
        // Clearing the speed before each frame keeps a fall from building up during the long wait.
        stage->velocityY = 0.f;
        this->step(1);
        ASSERT_TRUE(stage->enemies.empty()) << frame;
        EXPECT_EQ(stage->getFrameCount(), frame);
    }
    stage->velocityY = 0.f;
    this->step(1);
    // The frame that builds a column also sets the count back to 0, so the next wait is again 71
    // frames long.
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveCount(), 1);
    ASSERT_FALSE(stage->enemies.empty());
    TypeParam::expectCompanions(stage);
    const float headX = stage->player->getPositionX();
    for (const auto* piece : stage->enemies) {
        EXPECT_GE(piece->getPositionX(), headX + W);
        EXPECT_EQ(piece->getParent(), stage);
    }
    const size_t firstColumn = stage->enemies.size();
    // From here updateEnemy() is called on its own, without whole frames. Seventy calls must add
    // nothing, and the next one brings the second column.
    for (int frame = 1; frame <= 70; ++frame)
        stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), firstColumn);
    stage->updateEnemy();
    EXPECT_GT(stage->enemies.size(), firstColumn);
    EXPECT_EQ(stage->getWaveCount(), 2);
    TypeParam::expectCompanions(stage);
    EXPECT_FALSE(stage->isGameEnd);
}

// The spacing k = r / 2 pieces, r drawn from [rLow, rLow + 1] by the score and the column's parity; each
// piece's y from its slot, its offset from its slot's two choices; whole pieces only.
TYPED_TEST(ColumnStageTest, ColumnsFollowTheSpacingOfTheScoreAndTheirParity) {
    // The scores sit on both sides of each change, 7 and 8, then 20 and 21. Each change lowers
    // rLow by 1, and an odd column has 2 less than an even one. At score 8 an even column draws r
    // from 6 to 7, which is 3 to 3.5 piece widths, and an odd one from 4 to 5, or 2 to 2.5 widths,
    // unless kDensest keeps the pieces further apart.
    const struct {
        int score;
        int parity;
        int rLow;
    } cases[] = {{0, 0, 7},  {0, 1, 5},  {7, 0, 7},  {7, 1, 5},  {8, 0, 6},  {8, 1, 4},
                 {20, 0, 6}, {20, 1, 4}, {21, 0, 5}, {21, 1, 3}, {40, 0, 5}, {40, 1, 3}};
    const float w = this->pieceWidth();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "score " << c.score << " parity " << c.parity);
        auto* stage = this->start(2);  // goal 90: no goal column in the way
        this->scoreUpTo(c.score);
        // Gathered over all seeds of a case, since one column shows a single spacing and perhaps
        // not every offset. The totals are judged after the loop.
        int parked = 0;
        int runners = 0;
        size_t densest = 0;
        std::set<int> spacings;
        std::set<int> tops;
        std::set<long> nearOffsets;
        std::set<long> farOffsets;
        for (uint64_t seed = 1; seed <= 16; ++seed) {
            // Adding twice the seed changes the wave number but keeps its parity: parity 1 with
            // seed 3 gives 7, an odd column, and the count must be 8 afterwards.
            stage->waveCount = c.parity + 2 * static_cast<int>(seed);
            // The player stands somewhere else for every seed, so a column placed without regard
            // to the player's x would be noticed.
            stage->player->setPosition(100.f + seed, 60.f + 20.f * seed);
            // Columns of earlier seeds stay in the list. The index of the first new piece lets the
            // checks below look at this column alone.
            const size_t first = this->buildColumn(stage, seed);
            const auto points = this->columnFrom(stage, first);
            ColumnFit fit;
            EXPECT_TRUE(columnFollowsLayout(points, this->rules(stage, c.rLow, c.parity, false), &fit))
                << "seed " << seed;
            spacings.insert(fit.r);
            tops.insert(fit.t);
            densest = std::max(densest, points.size());
            const float aheadX = stage->player->getPositionX() + W;
            for (size_t j = 0; j < points.size(); ++j) {
                // Measures how many piece widths a piece stands beyond the point one screen ahead
                // of the player; rounding takes out the float error. Slots of the column's own
                // parity may add 0 or 2 widths, the others 2 or 3.
                const long units = std::lround((points[j].x - aheadX) / w);
                (static_cast<int>(j % 2) == c.parity ? nearOffsets : farOffsets).insert(units);
                // Counts pieces whose centre lies above the top of the screen. At least one is
                // demanded of a stage with kEdgePiecesStickOut.
                parked += points[j].y > H ? 1 : 0;
            }
            for (const auto* piece : this->piecesFrom(stage, first)) {
                EXPECT_FLOAT_EQ(piece->getRotation(), TypeParam::kRotation);
                EXPECT_FLOAT_EQ(piece->getScale(), 1.25f);
                EXPECT_EQ(piece->getColor(), stage->mainColor);
                EXPECT_EQ(piece->getTag(), 101);
                EXPECT_EQ(piece->getLocalZOrder(), 101);
                EXPECT_EQ(piece->getParent(), stage);
                // Only a runner moves, by its one slide.
                EXPECT_EQ(piece->getNumberOfRunningActions(), TypeParam::runs(piece) ? 1u : 0u);
                runners += TypeParam::runs(piece) ? 1 : 0;
            }
            EXPECT_EQ(stage->getWaveCount(), c.parity + 2 * static_cast<int>(seed) + 1);
        }
        // Every choice the rules give turns up over the seeds.
        EXPECT_EQ(spacings, (std::set<int>{c.rLow, c.rLow + 1}));
        EXPECT_EQ(tops, (c.parity == 0 ? std::set<int>{0} : std::set<int>{1, 2, 3}));
        EXPECT_EQ(nearOffsets, (std::set<long>{0, 2}));
        EXPECT_EQ(farOffsets, (std::set<long>{2, 3}));
        if (TypeParam::kEdgePiecesStickOut) {
            EXPECT_GT(parked, 0);
        }
        EXPECT_EQ(runners > 0, TypeParam::kSomeRun);
        // The tightest spacing gives the most pieces. It is rLow / 2 widths, or kDensest where
        // that is wider, and the cast drops the fraction because just whole pieces count: 480
        // points at a spacing of 100 would give 4.
        EXPECT_EQ(densest, static_cast<size_t>(H / (w * std::max(c.rLow * 0.5f, TypeParam::kDensest))));
        EXPECT_FALSE(stage->getGoalWavePlaced());
        TypeParam::expectCompanions(stage);
        // Puts the running game away, so that the next case starts its own stage without these
        // pieces and this score.
        engine::Director::getInstance()->reset();
    }
}

TYPED_TEST(ColumnStageTest, TheColumnTwoShortOfTheGoalIsStraightGoalColouredAndTheLast) {
    // The goal column hangs on the exact difference: at 3, 1 or 0 short the column must be a plain
    // one. With a goal of 30, the score that brings it is 28.
    const struct {
        int shortOfGoal;
        bool goalColumn;
    } cases[] = {{3, false}, {2, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        for (uint64_t seed : {5u, 9u}) {
            SCOPED_TRACE(::testing::Message() << c.shortOfGoal << " short of the goal, seed " << seed);
            auto* stage = this->start();
            this->scoreUpTo(this->game_->getGoal() - c.shortOfGoal);
            const float headX = stage->player->getPositionX();
            // Scores from 21 on: even columns draw their spacing r from 5 and 6.
            const size_t first = this->buildColumn(stage, seed);
            // The stage is fresh and its wave count still 0, so this column is even; that is the 0
            // passed as the parity.
            EXPECT_TRUE(
                columnFollowsLayout(this->columnFrom(stage, first), this->rules(stage, 5, 0, c.goalColumn)));
            for (const auto* piece : this->piecesFrom(stage, first)) {
                EXPECT_EQ(piece->getColor(), c.goalColumn ? stage->goalColor : stage->mainColor);
                EXPECT_EQ(piece->getNumberOfRunningActions(), TypeParam::runs(piece) ? 1u : 0u);
                if (c.goalColumn) {
                    // Straight means that no slot gets an offset: the whole column stands exactly
                    // one screen width ahead of the head.
                    EXPECT_FLOAT_EQ(piece->getPositionX(), headX + W);
                }
            }
            TypeParam::expectCompanions(stage);
            EXPECT_EQ(stage->getGoalWavePlaced(), c.goalColumn);
            // While the score stays put, no second goal column, and after a goal column none at all.
            const size_t count = stage->enemies.size();
            const int waves = stage->getWaveCount();
            // Asks for another column directly, without waiting out the interval, while the score
            // is the same.
            stage->createEnemy();
            if (c.goalColumn) {
                EXPECT_EQ(stage->enemies.size(), count);
                EXPECT_EQ(stage->getWaveCount(), waves);
                // At one column in 71 frames, 300 frames would bring four more, so an unchanged
                // count shows that the waves have stopped.
                for (int frame = 0; frame < 300; ++frame)
                    stage->updateEnemy();
                EXPECT_EQ(stage->enemies.size(), count);
            } else {
                ASSERT_GT(stage->enemies.size(), count);
                // New pieces go to the end of the list, so the old count is the index of the new
                // column's first piece.
                EXPECT_EQ(stage->enemies[count]->getColor(), stage->mainColor);
            }
            TypeParam::expectCompanions(stage);
            engine::Director::getInstance()->reset();
        }
    }
}

TYPED_TEST(ColumnStageTest, HitsAreIgnoredWhileUndead) {
    auto* stage = this->start();
    auto* piece = TypeParam::addEnemy(stage, {200.f, 200.f});
    ASSERT_NE(piece, nullptr);
    stage->startPlayerUndead();
    // The player is put exactly on the piece, so that nothing but the undead state can hold off
    // the hit. That the piece isn't paused shows that the stage kept running.
    stage->player->setPosition(piece->getPosition());
    stage->updateEnemy();
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(this->game_->getIsGameOver());
    EXPECT_FALSE(piece->isPaused());
}

TYPED_TEST(ColumnStageTest, APieceGoesHalfItsSizeBehindTheCameraAndOnePerFrame) {
    // A piece may go once the head is more than 0.425 × 320 = 136 points plus half a piece beyond
    // it. The comparison is strict: at the limit all three stay, and half a point more removes
    // one. The row with 1000 shows that being far too late doesn't clear more than one in a frame.
    const float limit = 0.425f * W + this->pieceWidth() / 2;
    const struct {
        float behind;  // head x minus the first piece's x
        size_t left;
    } cases[] = {{limit - 1.f, 3}, {limit, 3}, {limit + 0.5f, 2}, {limit + 1000.f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behind);
        auto* stage = this->start();
        std::vector<typename TypeParam::Enemy*> added;
        for (int i = 0; i < 3; ++i) {
            auto* piece = TypeParam::addEnemy(stage, {1000.f, 400.f});
            ASSERT_NE(piece, nullptr);
            added.push_back(piece);
        }
        // All three are far behind when the first is, yet only the first may go this frame.
        stage->player->setPosition(1000.f + c.behind, 100.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), c.left);
        EXPECT_EQ(stage->enemies.back(), added[2]);
        if (c.left == 2) {
            EXPECT_EQ(stage->enemies.front(), added[1]);
            const auto& children = stage->getChildren();
            // The piece must leave the stage's children as well as the list. It may already be
            // destroyed here, so its pointer is compared but not followed.
            EXPECT_EQ(std::find(children.begin(), children.end(), added[0]), children.end());
        }
        engine::Director::getInstance()->reset();
    }
}

TYPED_TEST(ColumnStageTest, DistanceScoresTheFirstPointAfter240FramesThenEvery120) {
    auto* stage = this->start();
    const std::vector<int> pointFrames =
        this->distancePointFrames(stage, 480, 0.5f, true, [&] { stage->updateEnemy(); });
    // The first point takes 240 frames and each later one 120, so 480 frames give three points.
    EXPECT_EQ(pointFrames, (std::vector<int>{240, 360, 480}));
    EXPECT_FALSE(stage->isGameEnd);
}

TYPED_TEST(ColumnStageTest, ANewSkinTintsEveryPiecePlain) {
    for (int skin : {3, 5}) {
        SCOPED_TRACE(skin);
        this->expectNewSkinTintsEveryEnemyPlain(this->start(), skin);
        engine::Director::getInstance()->reset();
    }
}

TYPED_TEST(ColumnStageTest, ReachingTheGoalClearsOnceHalfASecondLater) {
    // The clear is due after the same half second whether or not the player dies while it is
    // pending, so both are tried.
    for (bool dieInBetween : {false, true}) {
        SCOPED_TRACE(dieInBetween);
        auto* stage = this->start();
        this->expectGoalClearsHalfASecondLater(stage, dieInBetween);
        engine::Director::getInstance()->reset();
    }
}

TYPED_TEST(ColumnStageTest, WithoutItsPictureTheStageStillRunsWithNoPieces) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(testing_support::kColumnPieceFrame);
    ASSERT_NE(frame, nullptr);
    // The cache may hold the last reference, and taking the name out would then destroy the frame.
    // This one keeps it alive until it is put back at the end.
    frame->retain();
    cache->removeSpriteFrameByName(testing_support::kColumnPieceFrame);

    auto* stage = this->start();
    ASSERT_NE(stage, nullptr);
    EXPECT_FLOAT_EQ(stage->getEnemySize(), 0.f);
    // Columns would fall due at updates 71 and 142, so after 150 the list isn't empty merely
    // because the stage has not got that far.
    for (int frame = 0; frame < 150; ++frame)
        stage->updateEnemy();
    EXPECT_TRUE(stage->enemies.empty());
    TypeParam::expectCompanions(stage);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(this->logHas(std::string(TypeParam::kLayerName) + ": no main_enemy_stage_2.png"));

    // Other tests use the same cache and need the picture, so it goes back under its old name. It
    // is added before release() gives up the reference that kept it alive.
    cache->addSpriteFrame(frame, testing_support::kColumnPieceFrame);
    frame->release();
}

}  // namespace
