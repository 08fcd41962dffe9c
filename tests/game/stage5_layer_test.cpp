#include "Game/Layers/Stage5Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr float kBlock = 20.f;         // the block picture is 20 points square
constexpr float kFarAbove = 100000.f;  // a head up here touches nothing
constexpr int kStageId = 7;
constexpr int kColumns = Stage5Layer::kColumnCount;
constexpr int kPerColumn = Stage5Layer::kBlocksPerColumn;

// Stage 7 with the head and the flags open to the test.
class TestStage5 : public Stage5Layer {
public:
    using Stage5Layer::goalColor;
    using Stage5Layer::isBestLineShown;
    using Stage5Layer::isGameEnd;
    using Stage5Layer::isUndead;
    using Stage5Layer::mainColor;
    using Stage5Layer::player;
    using Stage5Layer::velocityY;

    engine::Sprite* block(int column, int k) const { return getBlocks()[column * kPerColumn + k]; }
};

// How many block heights a distance is, when it is a whole number of them.
int inBlocks(float distance) {
    const float steps = distance / kBlock;
    EXPECT_NEAR(steps, std::round(steps), 1e-3) << distance;
    return static_cast<int>(std::lround(steps));
}

class Stage5LayerTest : public testing_support::StageTestFixture {
protected:
    // A game scene for stage 7 running the test stage in place of its own, with the help card gone.
    TestStage5* start(int clears = 0) {
        PrivateUserDefault::setClearCount(kStageId, clears);
        return startStage<TestStage5>(kStageId);
    }
    // Puts the head far beyond every column, out of reach, so the next obstacle step rebuilds them all.
    static void leaveAllBehind(TestStage5* stage) {
        stage->player->setPosition(stage->getNextBarX() + 100000.f, kFarAbove);
    }
    static std::vector<engine::Point> positions(const TestStage5* stage) {
        std::vector<engine::Point> out;
        for (const engine::Sprite* block : stage->getBlocks())
            out.push_back(block->getPosition());
        return out;
    }
    static void reset() { engine::Director::getInstance()->reset(); }
};

TEST_F(Stage5LayerTest, BuildsSixColumnsOfSevenBlocksFromTwiceTheScreenWidthOn) {
    TestStage5* stage = start();
    ASSERT_EQ(stage->getBlocks().size(), 42u);
    EXPECT_FLOAT_EQ(stage->getBlockWidth(), kBlock);
    EXPECT_FLOAT_EQ(stage->getBlockHeight(), kBlock);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    EXPECT_FALSE(stage->getGoalBlockPlaced());

    std::set<int> steps;
    float previousRight = 2 * W;
    for (int c = 0; c < kColumns; ++c) {
        const float x = stage->block(c, 0)->getPositionX();
        EXPECT_FLOAT_EQ(x, previousRight + 5.5f * kBlock) << c;
        float top = 0.f;
        for (int k = 0; k < kPerColumn; ++k) {
            const engine::Sprite* block = stage->block(c, k);
            EXPECT_EQ(block->getTag(), 101);
            EXPECT_EQ(block->getLocalZOrder(), 101);
            EXPECT_EQ(block->getParent(), stage);
            EXPECT_EQ(block->getColor(), SkinTable::skin(0).mainColor);
            EXPECT_FLOAT_EQ(block->getPositionX(), x) << c << k;
            const int step = inBlocks(block->getPositionY() - top);
            EXPECT_GE(step, 4) << c << k;
            EXPECT_LE(step, 6) << c << k;
            steps.insert(step);
            top = block->getBoundingBox().getMaxY();
        }
        previousRight = stage->block(c, kPerColumn - 1)->getBoundingBox().getMaxX();
    }
    EXPECT_EQ(steps, (std::set<int>{4, 5, 6}));
    EXPECT_FLOAT_EQ(stage->getNextBarX(), previousRight);
    EXPECT_FLOAT_EQ(stage->block(0, 0)->getPositionX(), 2 * W + 5.5f * kBlock);
}

TEST_F(Stage5LayerTest, EvenColumnsFallAndOddColumnsRiseFasterAsTheScoreGrows) {
    const struct {
        int score;
        float drift;
    } cases[] = {{0, 0.85f}, {7, 0.85f}, {8, 0.95f}, {20, 0.95f}, {21, 1.1f}, {29, 1.1f}};
    for (const auto& c : cases) {
        TestStage5* stage = start();
        scoreUpTo(c.score);
        stage->player->setPosition(0.f, kFarAbove);  // behind nothing, touching nothing
        // Every block inside the screen band, where one frame's drift cannot send it round.
        for (int col = 0; col < kColumns; ++col)
            for (int k = 0; k < kPerColumn; ++k)
                stage->block(col, k)->setPositionY(100.f + 40.f * k);
        const std::vector<engine::Point> before = positions(stage);
        stage->updateBar();
        for (size_t i = 0; i < before.size(); ++i) {
            const bool falling = (i / kPerColumn) % 2 == 0;
            const engine::Point now = stage->getBlocks()[i]->getPosition();
            EXPECT_FLOAT_EQ(now.x, before[i].x) << c.score << " " << i;
            EXPECT_NEAR(now.y, before[i].y + (falling ? -c.drift : c.drift), 1e-4) << c.score << " " << i;
        }
        EXPECT_EQ(game_->getScore(), c.score);
        EXPECT_FALSE(stage->isGameEnd);
        reset();
    }
}

TEST_F(Stage5LayerTest, ABlockLeavingTheScreenReentersBeyondTheFarEndOfItsColumn) {
    const struct {
        int column;
        float farEnd;   // where the farthest other block of the column stands
        float leaving;  // the leaving block's y before the step
        bool reenters;
    } cases[] = {
        {0, 300.f, -9.5f, true},       // falling: its top passes below the bottom edge
        {0, 5000.f, -9.5f, true},      // the far end is well above the screen
        {2, 300.f, -9.f, false},       // its top still shows above the bottom edge
        {1, 100.f, H + 9.5f, true},    // rising: its bottom passes above the top edge
        {1, -4000.f, H + 9.5f, true},  // the far end is well below the screen
        {3, 100.f, H + 9.f, false},    // its bottom still shows below the top edge
    };
    for (const auto& c : cases) {
        TestStage5* stage = start();
        stage->player->setPosition(0.f, kFarAbove);
        const bool falling = c.column % 2 == 0;
        // The other blocks sit between the leaving block and the far end; the far end is block 6.
        for (int k = 1; k < kPerColumn - 1; ++k)
            stage->block(c.column, k)->setPositionY(falling ? 40.f * k : H - 40.f * k);
        stage->block(c.column, kPerColumn - 1)->setPositionY(c.farEnd);
        stage->block(c.column, 0)->setPositionY(c.leaving);
        stage->updateBar();
        const float drift = falling ? -0.85f : 0.85f;
        const float farEndNow = c.farEnd + drift;  // block 6 moves after block 0
        const float y = stage->block(c.column, 0)->getPositionY();
        if (!c.reenters) {
            EXPECT_NEAR(y, c.leaving + drift, 1e-4) << c.column;
        } else {
            // Measured against the far end before it made its own move this frame.
            const int step = inBlocks(falling ? y - c.farEnd : c.farEnd - y);
            EXPECT_GE(step, 3) << c.column << " " << c.farEnd;
            EXPECT_LE(step, 6) << c.column << " " << c.farEnd;
        }
        EXPECT_NEAR(stage->block(c.column, kPerColumn - 1)->getPositionY(), farEndNow, 1e-4);
        reset();
    }
}

TEST_F(Stage5LayerTest, ReentryStepsCoverThreeToSixBlocks) {
    TestStage5* stage = start();
    stage->player->setPosition(0.f, kFarAbove);
    std::set<int> steps;
    for (int round = 0; round < 80; ++round) {
        for (int k = 1; k < kPerColumn; ++k)
            stage->block(0, k)->setPositionY(200.f + k);
        stage->block(0, 0)->setPositionY(-10.f);
        stage->updateBar();
        steps.insert(inBlocks(stage->block(0, 0)->getPositionY() - (200.f + kPerColumn - 1)));
    }
    EXPECT_EQ(steps, (std::set<int>{3, 4, 5, 6}));
}

TEST_F(Stage5LayerTest, ColumnsLeftBehindAreRebuiltAheadCloserAsTheScoreGrows) {
    const struct {
        int score;
        float spacing;  // block widths from the last column's right edge to the centre
        int stepLow;
        int stepHigh;
    } cases[] = {{0, 5.0f, 3, 6}, {7, 5.0f, 3, 6}, {8, 4.5f, 3, 5}, {20, 4.5f, 3, 5}, {21, 4.0f, 3, 5}};
    for (const auto& c : cases) {
        TestStage5* stage = start(1);  // goal 60: nothing here is near it
        scoreUpTo(c.score);
        std::set<int> steps;
        for (int round = 0; round < 12; ++round) {
            float right = stage->getNextBarX();
            leaveAllBehind(stage);
            stage->updateBar();
            for (int col = 0; col < kColumns; ++col) {
                const float x = stage->block(col, 0)->getPositionX();
                EXPECT_FLOAT_EQ(x, right + c.spacing * kBlock) << c.score << " " << col;
                float top = 0.f;
                for (int k = 0; k < kPerColumn; ++k) {
                    const engine::Sprite* block = stage->block(col, k);
                    EXPECT_FLOAT_EQ(block->getPositionX(), x);
                    EXPECT_EQ(block->getColor(), stage->mainColor);
                    const int step = inBlocks(block->getPositionY() - top);
                    EXPECT_GE(step, c.stepLow) << c.score;
                    EXPECT_LE(step, c.stepHigh) << c.score;
                    steps.insert(step);
                    top = block->getPositionY() + kBlock / 2;
                }
                right = x + kBlock / 2;
            }
            EXPECT_FLOAT_EQ(stage->getNextBarX(), right);
        }
        EXPECT_EQ(*steps.begin(), c.stepLow) << c.score;
        EXPECT_EQ(*steps.rbegin(), c.stepHigh) << c.score;
        EXPECT_FALSE(stage->getGoalBlockPlaced());
        EXPECT_EQ(game_->getScore(), c.score) << "rebuilding scores nothing";
        EXPECT_FALSE(stage->isGameEnd);
        reset();
    }
}

TEST_F(Stage5LayerTest, OnlyTheColumnLeftBehindIsRebuilt) {
    TestStage5* stage = start();
    const std::vector<engine::Point> before = positions(stage);
    const float firstX = stage->block(0, 0)->getPositionX();
    const float nextBefore = stage->getNextBarX();
    // Exactly half a screen behind is not yet far enough.
    stage->player->setPosition(firstX + W / 2, kFarAbove);
    stage->updateBar();
    EXPECT_FLOAT_EQ(stage->block(0, 0)->getPositionX(), firstX);
    stage->player->setPosition(firstX + W / 2 + 1.f, kFarAbove);
    stage->updateBar();
    for (int k = 0; k < kPerColumn; ++k)
        EXPECT_FLOAT_EQ(stage->block(0, k)->getPositionX(), nextBefore + 5.0f * kBlock);
    for (size_t i = kPerColumn; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(stage->getBlocks()[i]->getPositionX(), before[i].x) << i;
    EXPECT_FLOAT_EQ(stage->getNextBarX(), nextBefore + 5.0f * kBlock + kBlock / 2);
}

TEST_F(Stage5LayerTest, GoalColumnsTakeTheGoalColourAndLeaveAScreenOfAirAfterThem) {
    // Goal 30: at 27 the next column comes closer, at 28 the goal blocks are laid, later columns keep the
    // gap.
    const struct {
        int score;
        float extra;  // added to the usual distance between two rebuilt columns
        bool goalBlocks;
    } cases[] = {{26, 0.f, false}, {27, -1.5f * kBlock, false}, {28, W, true}};
    for (const auto& c : cases) {
        TestStage5* stage = start();
        scoreUpTo(c.score);
        ASSERT_EQ(game_->getGoal(), 30);
        const float spacing = 4.0f * kBlock;
        float right = stage->getNextBarX();
        leaveAllBehind(stage);
        stage->updateBar();
        for (int col = 0; col < kColumns; ++col) {
            const float x = stage->block(col, 0)->getPositionX();
            EXPECT_FLOAT_EQ(x, right + spacing) << c.score << " " << col;
            for (int k = 0; k < kPerColumn; ++k) {
                EXPECT_EQ(stage->block(col, k)->getColor(),
                          c.goalBlocks ? stage->goalColor : stage->mainColor)
                    << c.score << " " << col << " " << k;
            }
            right = x + kBlock / 2 + c.extra;
        }
        EXPECT_FLOAT_EQ(stage->getNextBarX(), right) << c.score;
        EXPECT_EQ(stage->getGoalBlockPlaced(), c.goalBlocks);
        reset();
    }
}

TEST_F(Stage5LayerTest, OnceGoalBlocksAreLaidEveryLaterColumnComesAScreenFurther) {
    TestStage5* stage = start();
    scoreUpTo(28);
    // Only the first column is behind: it alone takes the goal colour, and the gap opens after it.
    const float nextBefore = stage->getNextBarX();
    stage->player->setPosition(stage->block(0, 0)->getPositionX() + W / 2 + 1.f, kFarAbove);
    stage->updateBar();
    ASSERT_TRUE(stage->getGoalBlockPlaced());
    const float goalX = nextBefore + 4.0f * kBlock;
    for (int k = 0; k < kPerColumn; ++k) {
        EXPECT_FLOAT_EQ(stage->block(0, k)->getPositionX(), goalX);
        EXPECT_EQ(stage->block(0, k)->getColor(), stage->goalColor);
        EXPECT_EQ(stage->block(1, k)->getColor(), stage->mainColor);
    }
    EXPECT_FLOAT_EQ(stage->getNextBarX(), goalX + kBlock / 2 + W);

    // Past goal - 2 the colour stops, the flag and the gap stay.
    game_->addScore();
    float right = stage->getNextBarX();
    leaveAllBehind(stage);
    stage->updateBar();
    for (int col = 0; col < kColumns; ++col) {
        const float x = stage->block(col, 0)->getPositionX();
        EXPECT_FLOAT_EQ(x, right + 4.0f * kBlock) << col;
        for (int k = 0; k < kPerColumn; ++k) {
            // Blocks keep whatever colour they had: column 0 was painted, the rest never were.
            EXPECT_EQ(stage->block(col, k)->getColor(), col == 0 ? stage->goalColor : stage->mainColor);
        }
        right = x + kBlock / 2 + W;
    }
    EXPECT_TRUE(stage->getGoalBlockPlaced());
}

TEST_F(Stage5LayerTest, TouchingABlockEndsTheRunWithAReviveOpenUnlessUndead) {
    const struct {
        float dx;  // head centre from the block's right edge
        bool undead;
        bool ends;
    } cases[] = {{2.5f, false, true},   // edges touching count
                 {2.0f, false, true},   // overlapping
                 {3.0f, false, false},  // half a point clear
                 {2.0f, true, false}};
    for (const auto& c : cases) {
        TestStage5* stage = start();
        stage->isUndead = c.undead;
        engine::Sprite* block = stage->block(1, 3);
        block->setPosition(1000.f, 240.f - 0.85f);  // a rising column: the drift brings it to 240
        stage->player->setPosition(1000.f + kBlock / 2 + c.dx, 240.f);
        ASSERT_FLOAT_EQ(stage->player->getBoundingBox().size.width, 5.f);
        stage->updateBar();
        EXPECT_EQ(stage->isGameEnd, c.ends) << c.dx << c.undead;
        EXPECT_EQ(game_->getIsGameOver(), c.ends);
        if (c.ends) {
            EXPECT_TRUE(game_->getCanRevive());
        }
        reset();
    }
}

TEST_F(Stage5LayerTest, ANewSkinRepaintsEveryBlockPlain) {
    TestStage5* stage = start();
    scoreUpTo(28);
    leaveAllBehind(stage);
    stage->updateBar();
    ASSERT_EQ(stage->block(3, 3)->getColor(), stage->goalColor);
    stage->replaceSkin(4);
    for (const engine::Sprite* block : stage->getBlocks())
        EXPECT_EQ(block->getColor(), SkinTable::skin(4).mainColor);
    EXPECT_EQ(stage->player->getColor(), SkinTable::skin(4).mainColor);
}

TEST_F(Stage5LayerTest, BlocksStandStillAfterADeathAndDriftOnAfterTheRevive) {
    TestStage5* stage = start();
    stage->gameStart();
    step(2);
    const std::vector<engine::Point> moving = positions(stage);
    step(1);
    EXPECT_NEAR(stage->block(0, 0)->getPositionY(), moving[0].y - 0.85f, 1e-4);
    EXPECT_NEAR(stage->block(1, 0)->getPositionY(), moving[kPerColumn].y + 0.85f, 1e-4);

    ASSERT_TRUE(stage->gameEnd(false));
    const std::vector<engine::Point> stopped = positions(stage);
    step(10);
    EXPECT_EQ(positions(stage), stopped);

    stage->gameRestart();
    step(59);
    EXPECT_EQ(positions(stage), stopped) << "still during the revive animation";
    step(3);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(stage->isUndead);
    EXPECT_LT(stage->block(0, 0)->getPositionY(), stopped[0].y);
    EXPECT_GT(stage->block(1, 0)->getPositionY(), stopped[kPerColumn].y);
}

TEST_F(Stage5LayerTest, DistanceFlownScoresSlowlyBeforeTheFirstPointAndEveryThreeQuartersOfAScreenAfter) {
    TestStage5* stage = start(1);
    // Level flight far from the blocks: only the distance counts.
    auto fly = [stage](int frames) {
        for (int i = 0; i < frames; ++i) {
            stage->velocityY = 0.f;
            stage->player->setPositionY(H / 2);
            stage->updatePlayer();
        }
    };
    fly(342);  // 342 × 0.7 falls just short of 240
    EXPECT_EQ(game_->getScore(), 0);
    EXPECT_NEAR(stage->getScoreDistance(), 342 * 0.7f, 1e-2);
    fly(1);
    EXPECT_EQ(game_->getScore(), 1);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    fly(119);
    EXPECT_EQ(game_->getScore(), 1);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 238.f);
    fly(1);
    EXPECT_EQ(game_->getScore(), 2);
    fly(120);
    EXPECT_EQ(game_->getScore(), 3);
    EXPECT_FALSE(stage->isGameEnd);
}

TEST_F(Stage5LayerTest, TheBestMarksStandWhereTheNextPointWillBeScored) {
    TestStage5* stage = start(1);
    stage->showBestLine();
    ASSERT_TRUE(stage->isBestLineShown);
    const engine::Node* line = stage->getChildByTag(21);
    const engine::Node* mark = stage->getChildByTag(200);
    stage->velocityY = 0.f;
    stage->updatePlayer();
    // Before the first point the missing distance is flown at 0.7 a frame, that is 2 points of travel per
    // 0.7.
    float expected = stage->player->getPositionX() + (0.75f * W - 0.7f) / 0.35f;
    EXPECT_NEAR(mark->getPositionX(), expected, 1e-2);
    EXPECT_NEAR(line->getPositionX(), expected, 1e-2);
    EXPECT_TRUE(line->isVisible());

    game_->addScore();
    stage->velocityY = 0.f;
    stage->player->setPositionY(H / 2);
    stage->updatePlayer();
    expected = stage->player->getPositionX() + 0.75f * W - (0.7f + 2.f);
    EXPECT_NEAR(mark->getPositionX(), expected, 1e-2);
    EXPECT_NEAR(line->getPositionX(), expected, 1e-2);
}

TEST_F(Stage5LayerTest, ReachingTheGoalClearsHalfASecondLaterUnlessTheHeadDiesFirst) {
    for (bool dieInBetween : {false, true}) {
        TestStage5* stage = start();
        stage->gameStart();
        scoreUpTo(game_->getGoal());
        step(1);
        EXPECT_FALSE(game_->getIsGameOver());
        if (dieInBetween) {
            EXPECT_TRUE(stage->gameEnd(false));
        }
        step(28);
        EXPECT_FALSE(game_->getIsSuccess());
        step(3);
        EXPECT_EQ(game_->getIsSuccess(), !dieInBetween);
        EXPECT_TRUE(stage->isGameEnd);
        EXPECT_EQ(PrivateUserDefault::getClearCount(kStageId), dieInBetween ? 0 : 1);
        reset();
    }
}

TEST_F(Stage5LayerTest, WithoutTheBlockPictureTheStageStillBuildsAndSaysWhy) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("main_enemy_stage_2.png");
    TestStage5* stage = start();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->getBlocks().empty());
    EXPECT_FLOAT_EQ(stage->getBlockWidth(), 0.f);
    stage->gameStart();
    step(5);
    stage->replaceSkin(2);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(logHas("main_enemy_stage_2.png"));
}

}  // namespace
