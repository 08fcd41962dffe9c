// Stage 2's own cases: its blocks carry highlights and hit by their boxes. The rules it shares with
// stage 10's columns are in column_stages_test.cpp.
#include "Game/Layers/Stage10Layer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "tests/support/ColumnStageFixture.h"

namespace {

using testing_support::BlockColumns;
using testing_support::TestStage10;

// Screen width in points; the removal distance behind the camera is a share of it.
constexpr float W = 320.f;

class Stage10LayerTest : public testing_support::ColumnStageFixture<BlockColumns> {
protected:
    // Passing false leaves the highlight list one entry shorter than the block list, which lets a
    // test check removal when the two no longer pair up by index.
    static engine::Sprite* addBlock(TestStage10* stage, const engine::Point& at, bool withHighlight = true) {
        return BlockColumns::addEnemy(stage, at, withHighlight);
    }
    static float blockWidth() { return pieceWidth(); }
};

TEST_F(Stage10LayerTest, ABlockParkedAboveTheScreenTakesItsHighlightThere) {
    // On a taller screen the densest columns laid from the top reach below the bottom edge.
    TestStage10* stage = start(2, 1136.f);
    const float h = stage->winSize.height;
    // A frame height of 1136 has to come out as 568 points, or the columns would not be laid for
    // the taller screen.
    ASSERT_FLOAT_EQ(h, 568.f);
    scoreUpTo(21);
    int parked = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // Set back before each build so that all forty columns are laid as the same wave and
        // differ only by their seed.
        stage->waveCount = 1;
        // Blocks of earlier seeds stay in the list, so the checks below start at the index where
        // this column begins.
        const size_t first = buildColumn(stage, seed);
        EXPECT_TRUE(testing_support::columnFollowsLayout(columnFrom(stage, first), rules(stage, 3, 1, false)))
            << seed;
        for (size_t i = first; i < stage->enemies.size(); ++i) {
            // A parked block's centre stands exactly one block width above the top edge, which
            // puts it wholly out of view.
            if (stage->enemies[i]->getPositionY() == h + blockWidth()) {
                ++parked;
                EXPECT_FLOAT_EQ(stage->enemyHighlights[i]->getPositionY(), h + blockWidth());
            }
        }
    }
    // Without this the loop could pass without having met a single parked block.
    EXPECT_GT(parked, 0);
    BlockColumns::expectCompanions(stage);
}

TEST_F(Stage10LayerTest, BoxesThatTouchHitWhereverTheBlockStands) {
    // The gap is signed: -2 means two points of overlap, 0 means shared edges, which already count
    // as a hit, and 0.25 is a miss. The block at x = 3000 shows that standing outside the screen
    // does not exempt it.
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
        // Positions are centres, so half the head's width is taken off to place its right edge the
        // given gap away from the block's left edge.
        stage->player->setPosition(block->getBoundingBox().getMinX() - c.gapX - headWidth / 2, 200.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->isGameEnd, c.hit) << c.what;
        EXPECT_EQ(game_->getIsGameOver(), c.hit) << c.what;
        if (c.hit) {
            EXPECT_TRUE(game_->getCanRevive());
        }
        EXPECT_FALSE(block->isPaused());
        // Each case starts its own stage, so the finished one is cleared away first.
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, ABlockAndItsHighlightGoTogetherHalfABlockBehindTheCamera) {
    // 0.425 × 320 = 136 points plus half a block. A block exactly this far behind stays; half a
    // point more removes it.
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
        // All three blocks share one x, yet two remain even when the head is 1000 points beyond
        // the limit: a single update removes at most one block.
        ASSERT_NE(addBlock(stage, {1000.f, 400.f}), nullptr);
        const size_t highlights = stage->enemyHighlights.size();
        const engine::Sprite* firstHighlight = stage->enemyHighlights.front();
        stage->player->setPosition(1000.f + c.behind, 100.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), c.blocksLeft) << c.behind;
        EXPECT_EQ(stage->enemyHighlights.size(), highlights - (c.highlightGoes ? 1 : 0)) << c.behind;
        const auto& children = stage->getChildren();
        // The sprite may already be destroyed here, so its address is only compared with the
        // children and never read.
        const bool gone = std::find(children.begin(), children.end(), firstHighlight) == children.end();
        EXPECT_EQ(gone, c.highlightGoes) << c.behind;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, HighlightsLeaveWithTheirBlocksInAWholeRun) {
    TestStage10* stage = start(2);
    // A fixed seed makes the run repeatable.
    engine::setRandomSeed(3);
    size_t mostBlocks = 0;
    for (int frame = 0; frame < 900; ++frame) {
        // Far above everything: only placement and removal matter here.
        stage->player->setPositionY(100000.f);
        stage->updateEnemy();
        // Two points a frame over 900 frames carry the head 1800 points, far enough for early
        // columns to fall behind the removal limit.
        stage->player->setPositionX(stage->player->getPositionX() + 2.f);
        ASSERT_EQ(stage->enemyHighlights.size(), stage->enemies.size()) << frame;
        mostBlocks = std::max(mostBlocks, stage->enemies.size());
    }
    BlockColumns::expectCompanions(stage);
    EXPECT_GT(mostBlocks, 0u);
    // Every column holds at least four blocks; most of them have gone again, each with its highlight.
    EXPECT_GE(stage->getWaveCount(), 12);
    // At a wave count of 12 at least 48 blocks were laid, so fewer than 24 may remain; the bound
    // grows with the count.
    EXPECT_LT(stage->enemies.size() * 2, static_cast<size_t>(stage->getWaveCount()) * 4);
}

TEST_F(Stage10LayerTest, DeathAndClearLeaveTheBlocksAlone) {
    for (bool clear : {false, true}) {
        TestStage10* stage = start();
        stage->createEnemy();
        ASSERT_FALSE(stage->enemies.empty());
        EXPECT_TRUE(clear ? stage->stageClear() : stage->gameEnd(false));
        // Whichever ending came first holds: both calls now report false, in either order.
        EXPECT_FALSE(stage->gameEnd(false));
        EXPECT_FALSE(stage->stageClear());
        for (const engine::Sprite* block : stage->enemies)
            EXPECT_FALSE(block->isPaused());
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage10LayerTest, ANewSkinTintsBlocksPlainAndHighlightsAnew) {
    TestStage10* stage = start();
    // Two points short of the goal, the next column is laid in the goal colour. That gives the
    // skin change below a special tint to wipe out.
    scoreUpTo(game_->getGoal() - 2);
    stage->createEnemy();
    ASSERT_FALSE(stage->enemies.empty());
    ASSERT_EQ(stage->enemies.front()->getColor(), stage->goalColor);
    stage->replaceSkin(5);
    const SkinTable::Skin& skin = SkinTable::skin(5);
    // The two skins must differ in opacity, or the check below would pass even if the old value
    // had stayed.
    ASSERT_NE(skin.highlightOpacity, SkinTable::skin(0).highlightOpacity);
    for (const engine::Sprite* block : stage->enemies)
        EXPECT_EQ(block->getColor(), skin.mainColor);
    for (const engine::Sprite* highlight : stage->enemyHighlights) {
        EXPECT_EQ(highlight->getColor(), skin.highlightColor);
        EXPECT_EQ(highlight->getOpacity(), skin.highlightOpacity);
    }
}

}  // namespace
