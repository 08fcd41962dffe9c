#include "Game/Layers/Stage10Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "tests/support/ColumnLayout.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr int kStageId = 2;
constexpr const char* kBlockFrame = "main_enemy_stage_2.png";
constexpr const char* kHighlightFrame = "main_enemy_highlight_stage_2.png";

// Stage 10 with its head, flags and blocks open to the test.
class TestStage10 : public Stage10Layer {
public:
    using Stage10Layer::enemies;
    using Stage10Layer::enemyHighlights;
    using Stage10Layer::goalColor;
    using Stage10Layer::highlightColor;
    using Stage10Layer::highlightOpacity;
    using Stage10Layer::isGameEnd;
    using Stage10Layer::mainColor;
    using Stage10Layer::player;
    using Stage10Layer::ropeMargin;
    using Stage10Layer::velocityY;
    using Stage10Layer::waveCount;
    using Stage10Layer::winSize;
};

class Stage10LayerTest : public testing_support::StageTestFixture {
protected:
    // A game scene of stage 2 running the test stage in place of its own, with the help card gone; a taller
    // window when asked.
    TestStage10* start(int clears = 0, float frameHeight = 960.f) {
        useFrameHeight(frameHeight);
        PrivateUserDefault::setClearCount(kStageId, clears);
        return startStage<TestStage10>(kStageId);
    }
    static float blockWidth() {
        engine::Sprite* scratch = engine::Sprite::createWithSpriteFrameName(kBlockFrame);
        if (!scratch)
            return 0.f;
        scratch->setScale(1.25f);
        return scratch->getBoundingBox().size.width;
    }
    // A block with its highlight, put where the test wants it.
    static engine::Sprite* addBlock(TestStage10* stage, const engine::Point& at, bool withHighlight = true) {
        engine::Sprite* block = engine::Sprite::createWithSpriteFrameName(kBlockFrame);
        if (!block)
            return nullptr;
        block->setScale(1.25f);
        block->setPosition(at);
        stage->addChild(block, 101, 101);
        stage->enemies.push_back(block);
        if (withHighlight) {
            engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName(kHighlightFrame);
            if (!highlight)
                return nullptr;
            highlight->setPosition(at);
            stage->addChild(highlight, 10, 10);
            stage->enemyHighlights.push_back(highlight);
        }
        return block;
    }
    // Where the blocks of the column that starts at `first` stand, in the order they were built.
    static std::vector<engine::Point> columnFrom(const TestStage10* stage, size_t first) {
        std::vector<engine::Point> pieces;
        for (size_t i = first; i < stage->enemies.size(); ++i)
            pieces.push_back(stage->enemies[i]->getPosition());
        return pieces;
    }
    // The layout a column must follow: spacing from rLow, the parity's direction, parked above the screen.
    static testing_support::ColumnRules rules(const TestStage10* stage, int rLow, int parity, bool goal) {
        const float w = blockWidth();
        const float h = stage->winSize.height;
        return {w, h, stage->player->getPositionX() + W, rLow, parity, goal, h + w};
    }
    // Builds one column from the seed; the index of its first block.
    static size_t buildColumn(TestStage10* stage, uint64_t seed) {
        const size_t first = stage->enemies.size();
        engine::setRandomSeed(seed);
        stage->createEnemy();
        return first;
    }
    static void expectPairedHighlights(const TestStage10* stage) {
        ASSERT_EQ(stage->enemyHighlights.size(), stage->enemies.size());
        for (size_t i = 0; i < stage->enemies.size(); ++i) {
            const engine::Sprite* block = stage->enemies[i];
            const engine::Sprite* highlight = stage->enemyHighlights[i];
            EXPECT_EQ(highlight->getPosition(), block->getPosition()) << i;
            EXPECT_FLOAT_EQ(highlight->getScale(), block->getScale()) << i;
            EXPECT_EQ(highlight->getTag(), 10);
            EXPECT_EQ(highlight->getLocalZOrder(), 10);
            EXPECT_EQ(highlight->getParent(), stage);
            EXPECT_EQ(highlight->getColor(), stage->highlightColor) << i;
            EXPECT_EQ(highlight->getOpacity(), stage->highlightOpacity) << i;
        }
    }
};

TEST_F(Stage10LayerTest, StartsWithoutBlocksAndMeasuresOne) {
    TestStage10* stage = start();
    EXPECT_TRUE(stage->enemies.empty());
    EXPECT_TRUE(stage->enemyHighlights.empty());
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveCount(), 0);
    EXPECT_EQ(stage->getWaveInterval(), 70);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    EXPECT_FALSE(stage->getGoalWavePlaced());
    const float w = blockWidth();
    ASSERT_GT(w, 0.f);
    EXPECT_FLOAT_EQ(stage->getEnemySize(), w);
    EXPECT_FLOAT_EQ(stage->ropeMargin, w / 2);
}

TEST_F(Stage10LayerTest, TheFirstColumnComesInThe71stFrameOfPlay) {
    TestStage10* stage = start();
    stage->gameStart();
    for (int frame = 1; frame <= 70; ++frame) {
        stage->velocityY = 0.f;
        step(1);
        ASSERT_TRUE(stage->enemies.empty()) << frame;
    }
    stage->velocityY = 0.f;
    step(1);
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveCount(), 1);
    ASSERT_FALSE(stage->enemies.empty());
    expectPairedHighlights(stage);
    for (const engine::Sprite* block : stage->enemies)
        EXPECT_GE(block->getPositionX(), stage->player->getPositionX() + W);
}

TEST_F(Stage10LayerTest, ColumnsFollowTheSpacingOfTheScoreAndTheirParity) {
    const struct {
        int score;
        int parity;
        int rLow;
    } cases[] = {{0, 0, 7}, {0, 1, 5}, {8, 0, 6}, {20, 1, 4}, {21, 0, 5}, {40, 1, 3}};
    for (const auto& c : cases) {
        TestStage10* stage = start(2);  // goal 90
        scoreUpTo(c.score);
        std::set<long> offsets;  // every offset the seeds gave, to see the draws vary
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            stage->waveCount = c.parity + 2 * static_cast<int>(seed);
            stage->player->setPositionX(100.f + seed);
            const size_t first = buildColumn(stage, seed);
            const auto pieces = columnFrom(stage, first);
            EXPECT_TRUE(testing_support::columnFollowsLayout(pieces, rules(stage, c.rLow, c.parity, false)))
                << c.score << " seed " << seed;
            for (size_t i = 0; i < pieces.size(); ++i)
                offsets.insert(std::lround(pieces[i].x - (stage->player->getPositionX() + W)));
            for (size_t i = first; i < stage->enemies.size(); ++i) {
                const engine::Sprite* block = stage->enemies[i];
                EXPECT_FLOAT_EQ(block->getRotation(), 0.f);
                EXPECT_FLOAT_EQ(block->getScale(), 1.25f);
                EXPECT_EQ(block->getColor(), stage->mainColor);
                EXPECT_EQ(block->getTag(), 101);
                EXPECT_EQ(block->getLocalZOrder(), 101);
                EXPECT_EQ(block->getNumberOfRunningActions(), 0u) << "blocks never move";
            }
            EXPECT_EQ(stage->getWaveCount(), c.parity + 2 * static_cast<int>(seed) + 1);
        }
        EXPECT_GE(offsets.size(), 3u) << c.score << ": the offsets vary from column to column";
        expectPairedHighlights(stage);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, ABlockParkedAboveTheScreenTakesItsHighlightThere) {
    // On a taller screen the densest columns laid from the top reach below the bottom edge.
    TestStage10* stage = start(2, 1136.f);
    const float h = stage->winSize.height;
    ASSERT_FLOAT_EQ(h, 568.f);
    scoreUpTo(21);
    int parked = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        stage->waveCount = 1;
        const size_t first = buildColumn(stage, seed);
        EXPECT_TRUE(testing_support::columnFollowsLayout(columnFrom(stage, first), rules(stage, 3, 1, false)))
            << seed;
        for (size_t i = first; i < stage->enemies.size(); ++i) {
            if (stage->enemies[i]->getPositionY() == h + blockWidth()) {
                ++parked;
                EXPECT_FLOAT_EQ(stage->enemyHighlights[i]->getPositionY(), h + blockWidth());
            }
        }
    }
    EXPECT_GT(parked, 0);
    expectPairedHighlights(stage);
}

TEST_F(Stage10LayerTest, TheColumnTwoShortOfTheGoalIsStraightGoalColouredAndTheLast) {
    const struct {
        int shortOfGoal;
        bool goalColumn;
    } cases[] = {{3, false}, {2, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        TestStage10* stage = start();
        scoreUpTo(game_->getGoal() - c.shortOfGoal);
        const float headX = stage->player->getPositionX();
        // Scores from 21 on: even columns draw their spacing r from 5 and 6.
        const size_t first = buildColumn(stage, 9);
        EXPECT_TRUE(
            testing_support::columnFollowsLayout(columnFrom(stage, first), rules(stage, 5, 0, c.goalColumn)));
        for (size_t i = first; i < stage->enemies.size(); ++i) {
            const engine::Sprite* block = stage->enemies[i];
            EXPECT_EQ(block->getColor(), c.goalColumn ? stage->goalColor : stage->mainColor) << i;
            if (c.goalColumn) {
                EXPECT_FLOAT_EQ(block->getPositionX(), headX + W) << i;
            }
        }
        expectPairedHighlights(stage);
        EXPECT_EQ(stage->getGoalWavePlaced(), c.goalColumn);
        const size_t count = stage->enemies.size();
        stage->createEnemy();
        EXPECT_EQ(stage->enemies.size() == count, c.goalColumn);
        EXPECT_EQ(stage->enemyHighlights.size(), stage->enemies.size());
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, BoxesThatTouchHitWhereverTheBlockStands) {
    const struct {
        const char* what;
        float gapX;  // between the head's right edge and the block's left edge
        float blockX;
        bool hit;
    } cases[] = {{"overlapping", -2.f, 200.f, true},
                 {"edges touching", 0.f, 200.f, true},
                 {"apart", 0.25f, 200.f, false},
                 {"far right of the screen", -2.f, 3000.f, true}};
    for (const auto& c : cases) {
        TestStage10* stage = start();
        const engine::Sprite* block = addBlock(stage, {c.blockX, 200.f});
        ASSERT_NE(block, nullptr);
        const float headWidth = stage->player->getBoundingBox().size.width;
        stage->player->setPosition(block->getBoundingBox().getMinX() - c.gapX - headWidth / 2, 200.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->isGameEnd, c.hit) << c.what;
        EXPECT_EQ(game_->getIsGameOver(), c.hit) << c.what;
        if (c.hit) {
            EXPECT_TRUE(game_->getCanRevive());
        }
        EXPECT_FALSE(block->isPaused());
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, HitsAreIgnoredWhileUndead) {
    TestStage10* stage = start();
    const engine::Sprite* block = addBlock(stage, {200.f, 200.f});
    ASSERT_NE(block, nullptr);
    stage->startPlayerUndead();
    stage->player->setPosition(block->getPosition());
    stage->updateEnemy();
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(game_->getIsGameOver());
}

TEST_F(Stage10LayerTest, ABlockAndItsHighlightGoTogetherHalfABlockBehindTheCamera) {
    const float limit = 0.425f * W + blockWidth() / 2;
    const struct {
        float behind;
        bool firstHasHighlight;
        size_t blocksLeft;
        bool highlightGoes;
    } cases[] = {{limit, true, 3, false},
                 {limit + 0.5f, true, 2, true},
                 {limit + 1000.f, true, 2, true},
                 // One highlight short: once the block has gone the lists are even, so no highlight goes.
                 {limit + 0.5f, false, 2, false}};
    for (const auto& c : cases) {
        TestStage10* stage = start();
        ASSERT_NE(addBlock(stage, {1000.f, 400.f}, c.firstHasHighlight), nullptr);
        ASSERT_NE(addBlock(stage, {1000.f, 400.f}), nullptr);
        ASSERT_NE(addBlock(stage, {1000.f, 400.f}), nullptr);
        const size_t highlights = stage->enemyHighlights.size();
        const engine::Sprite* firstHighlight = stage->enemyHighlights.front();
        stage->player->setPosition(1000.f + c.behind, 100.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), c.blocksLeft) << c.behind;
        EXPECT_EQ(stage->enemyHighlights.size(), highlights - (c.highlightGoes ? 1 : 0)) << c.behind;
        const auto& children = stage->getChildren();
        const bool gone = std::find(children.begin(), children.end(), firstHighlight) == children.end();
        EXPECT_EQ(gone, c.highlightGoes) << c.behind;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, HighlightsLeaveWithTheirBlocksInAWholeRun) {
    TestStage10* stage = start(2);
    engine::setRandomSeed(3);
    size_t mostBlocks = 0;
    for (int frame = 0; frame < 900; ++frame) {
        // Far above everything: only placement and removal matter here.
        stage->player->setPositionY(100000.f);
        stage->updateEnemy();
        stage->player->setPositionX(stage->player->getPositionX() + 2.f);
        ASSERT_EQ(stage->enemyHighlights.size(), stage->enemies.size()) << frame;
        mostBlocks = std::max(mostBlocks, stage->enemies.size());
    }
    expectPairedHighlights(stage);
    EXPECT_GT(mostBlocks, 0u);
    // Every column holds at least four blocks; most of them have gone again, each with its highlight.
    EXPECT_GE(stage->getWaveCount(), 12);
    EXPECT_LT(stage->enemies.size() * 2, static_cast<size_t>(stage->getWaveCount()) * 4);
}

TEST_F(Stage10LayerTest, DistanceScoresTheFirstPointAfter240FramesThenEvery120) {
    TestStage10* stage = start();
    stage->showBestLine();
    const engine::Node* mark = stage->getChildByTag(200);
    ASSERT_NE(mark, nullptr);
    std::vector<int> pointFrames;
    const float headX = stage->player->getPositionX();
    for (int frame = 1; frame <= 480; ++frame) {
        const int before = game_->getScore();
        stage->updateEnemy();
        if (game_->getScore() != before)
            pointFrames.push_back(frame);
        const float missing = 0.75f * W - stage->getScoreDistance();
        EXPECT_FLOAT_EQ(mark->getPositionX(), before < 1 ? headX + missing / 0.5f : headX + missing) << frame;
    }
    EXPECT_EQ(pointFrames, (std::vector<int>{240, 360, 480}));
}

TEST_F(Stage10LayerTest, DeathAndClearLeaveTheBlocksAlone) {
    for (bool clear : {false, true}) {
        TestStage10* stage = start();
        stage->createEnemy();
        ASSERT_FALSE(stage->enemies.empty());
        EXPECT_TRUE(clear ? stage->stageClear() : stage->gameEnd(false));
        EXPECT_FALSE(stage->gameEnd(false));
        EXPECT_FALSE(stage->stageClear());
        for (const engine::Sprite* block : stage->enemies)
            EXPECT_FALSE(block->isPaused());
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, ANewSkinTintsBlocksPlainAndHighlightsAnew) {
    TestStage10* stage = start();
    scoreUpTo(game_->getGoal() - 2);
    stage->createEnemy();
    ASSERT_FALSE(stage->enemies.empty());
    ASSERT_EQ(stage->enemies.front()->getColor(), stage->goalColor);
    stage->replaceSkin(5);
    const SkinTable::Skin& skin = SkinTable::skin(5);
    ASSERT_NE(skin.highlightOpacity, SkinTable::skin(0).highlightOpacity);
    for (const engine::Sprite* block : stage->enemies)
        EXPECT_EQ(block->getColor(), skin.mainColor);
    for (const engine::Sprite* highlight : stage->enemyHighlights) {
        EXPECT_EQ(highlight->getColor(), skin.highlightColor);
        EXPECT_EQ(highlight->getOpacity(), skin.highlightOpacity);
    }
}

TEST_F(Stage10LayerTest, ReachingTheGoalClearsOnceHalfASecondLater) {
    for (bool dieInBetween : {false, true}) {
        SCOPED_TRACE(dieInBetween);
        TestStage10* stage = start();
        expectGoalClearsHalfASecondLater(stage, dieInBetween);
        engine::Director::getInstance()->reset();
    }
}

}  // namespace
