/*
 * Drives the bar stage by placing the head and calling its update directly, then reads back
 * positions, colours, score and end flags. Bars lie in one list as upper and lower in turn, so an
 * even index is an upper bar and index / 2 its pair; highlights run in parallel. Only three pairs
 * exist, and those left behind are moved ahead. Jumping the head far beyond them therefore yields
 * fresh pairs quickly, while a great height keeps it from hitting any. Loops over several cases
 * reset the director before the next stage starts.
 */
#include "Game/Layers/Stage1Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
// Height of the opening between the upper and the lower bar of a pair, in points.
constexpr float kGap = 55.f;
constexpr float kFarAbove = 100000.f;  // a head up here touches nothing

// Stage 1 with the head and the marks open to the test.
class TestStage1 : public Stage1Layer {
public:
    using Stage1Layer::bestColor;
    using Stage1Layer::goalColor;
    using Stage1Layer::hasBrokenBestLine;
    using Stage1Layer::isBestLineShown;
    using Stage1Layer::isGameEnd;
    using Stage1Layer::mainColor;
    using Stage1Layer::player;
};

class Stage1LayerTest : public testing_support::StageTestFixture {
protected:
    // Challenge mode has no goal, which lets a test raise the score or run through many pairs
    // without the stage being cleared.
    TestStage1* start(bool challenge = false) { return startStage<TestStage1>(1, challenge); }
    // The pair index (0, 1, 2) of an upper bar's height draw.
    static int heightDraw(const engine::Sprite* upper) {
        // Inverts y = (0.75 + 0.1 × draw) × H: an upper bar at 456 gives 0.95 - 0.75 = 0.2, so
        // draw 2. Rounding absorbs float error, where a plain cast could turn 1.9999 into 1.
        return static_cast<int>(std::lround((upper->getPositionY() / H - 0.75f) / 0.1f));
    }
    // Moves every pair ahead at once: the head jumps far beyond them all, out of reach.
    static void recycleAll(TestStage1* stage) {
        // The next bar position lies beyond all three pairs, so from here every one of them counts
        // as left behind and a single update moves them all.
        stage->player->setPosition(stage->getNextBarX() + 10000.f, kFarAbove);
        stage->updateBar();
    }
    static void expectPairShape(const TestStage1* stage) {
        const auto& bars = stage->getBars();
        for (size_t i = 0; i + 1 < bars.size(); i += 2) {
            const engine::Rect upper = bars[i]->getBoundingBox();
            const engine::Rect lower = bars[i + 1]->getBoundingBox();
            EXPECT_FLOAT_EQ(bars[i]->getPositionX(), bars[i + 1]->getPositionX()) << i;
            // The edges come from float positions and box sizes, hence a tolerance instead of an
            // exact match.
            EXPECT_NEAR(upper.getMinY() - lower.getMaxY(), kGap, 1e-3) << i;
        }
    }
};

TEST_F(Stage1LayerTest, BuildsThreePairsFromTwiceTheScreenWidthOn) {
    TestStage1* stage = start();
    const auto& bars = stage->getBars();
    const auto& highlights = stage->getBarHighlights();
    ASSERT_EQ(bars.size(), 6u);
    ASSERT_EQ(highlights.size(), 6u);
    EXPECT_EQ(stage->getBarCount(), 3);
    EXPECT_TRUE(stage->getBarCounter() == 3 || stage->getBarCounter() == 4);
    EXPECT_FLOAT_EQ(stage->getBarGap(), kGap);
    EXPECT_FALSE(stage->hasBrokenBestLine);

    // The first pair stands at x = 640, which leaves a stretch without bars after the start.
    EXPECT_FLOAT_EQ(bars[0]->getPositionX(), 2 * W);
    for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i]->getTag(), 101);
        EXPECT_EQ(bars[i]->getLocalZOrder(), 101);
        EXPECT_EQ(bars[i]->getColor(), SkinTable::skin(0).mainColor);
        EXPECT_EQ(highlights[i]->getTag(), 10);
        EXPECT_EQ(highlights[i]->getLocalZOrder(), 10);
        EXPECT_EQ(highlights[i]->getPosition(), bars[i]->getPosition());
        EXPECT_EQ(highlights[i]->getColor(), SkinTable::skin(0).highlightColor);
        EXPECT_EQ(highlights[i]->getOpacity(), SkinTable::skin(0).highlightOpacity);
        if (i % 2 == 0) {
            const int r = heightDraw(bars[i]);
            // At score 0 only the two middle heights may be drawn, centring the upper bar at 0.95
            // or 1.05 of the screen height.
            EXPECT_TRUE(r == 2 || r == 3) << i;
        }
        if (i >= 2 && i % 2 == 0) {
            const float space = bars[i]->getPositionX() - bars[i - 2]->getPositionX();
            EXPECT_GE(space, 250.f);
            EXPECT_LE(space, 300.f);
            // Spacing is drawn in whole steps of ten, so 250, 260 and so on up to 300 are the
            // possible distances.
            EXPECT_FLOAT_EQ(std::fmod(space, 10.f), 0.f);
        }
    }
    expectPairShape(stage);
    // The next pair's place is already fixed, at least the smallest spacing of 250 beyond the last
    // one; 249 leaves a point for rounding.
    EXPECT_GT(stage->getNextBarX(), bars[4]->getPositionX() + 249.f);
}

TEST_F(Stage1LayerTest, PairHeightsFollowTheScoreAndZigZagFromTwentyOne) {
    // The scores sit on both sides of each change: 7 and 8 for the wider range, 20 and 21 for the
    // full range with alternating sides.
    const struct {
        int score;
        int low;
        int high;
        bool zigzag;
    } cases[] = {{0, 2, 3, false},  {7, 2, 3, false}, {8, 1, 4, false},
                 {20, 1, 4, false}, {21, 0, 5, true}, {40, 0, 5, true}};
    for (const auto& c : cases) {
        TestStage1* stage = start(true);  // no goal to stop at
        scoreUpTo(c.score);
        std::set<int> draws;
        // -1 means that no pair has been seen yet. The value is kept across rounds, so the
        // alternation must also hold from the last pair of one batch to the first of the next.
        int previousHigh = -1;
        for (int round = 0; round < 30; ++round) {
            const int countBefore = stage->getBarCount();
            const float nextBefore = stage->getNextBarX();
            recycleAll(stage);
            // The count covers every pair ever placed, not the three in existence, so moving all
            // of them adds three.
            EXPECT_EQ(stage->getBarCount(), countBefore + 3);
            // The first pair in the list is moved first and takes the place announced before the
            // update; the list order itself does not change.
            EXPECT_FLOAT_EQ(stage->getBars()[0]->getPositionX(), nextBefore);
            for (size_t i = 0; i < 6; i += 2) {
                const int r = heightDraw(stage->getBars()[i]);
                draws.insert(r);
                EXPECT_GE(r, c.low) << c.score;
                EXPECT_LE(r, c.high) << c.score;
                if (c.zigzag) {
                    // Draws 0 to 2 are the low side and 3 to 5 the high side.
                    const int high = r >= 3 ? 1 : 0;
                    if (previousHigh >= 0) {
                        EXPECT_NE(high, previousHigh) << "pairs in a row on the same side at " << c.score;
                    }
                    previousHigh = high;
                }
            }
            expectPairShape(stage);
            for (size_t i = 0; i < 6; ++i)
                EXPECT_EQ(stage->getBarHighlights()[i]->getPosition(), stage->getBars()[i]->getPosition());
        }
        // The set is sorted, so its ends are the lowest and the highest draw. Thirty rounds place
        // 90 pairs, and both limits must have come up, not merely been respected.
        EXPECT_EQ(*draws.begin(), c.low) << c.score;
        EXPECT_EQ(*draws.rbegin(), c.high) << c.score;
        EXPECT_EQ(game_->getScore(), c.score) << "moving pairs ahead scores nothing";
        engine::Director::getInstance()->reset();
    }
}

// From the shortest to the tallest phone screen the only way through a pair is its opening: the upper bar
// reaches over the top edge and the lower one under the bottom edge, for every pair height.
TEST_F(Stage1LayerTest, EveryPairClosesTheScreenButForItsOpeningAtEveryHeight) {
    for (float frameHeight : {960.f, 1144.f, 1386.f, 1440.f}) {
        // The height is set before the stage starts, because bars are laid out for the screen they
        // are built on.
        useFrameHeight(frameHeight);
        // Two frame pixels make one point: 960 becomes 480 and 1440 becomes 720.
        const float height = frameHeight / 2;
        TestStage1* stage = start(true);
        scoreUpTo(21);  // heights 0 to 5
        std::set<int> draws;
        for (int round = 0; round < 40; ++round) {
            recycleAll(stage);
            const auto& bars = stage->getBars();
            for (size_t i = 0; i + 1 < bars.size(); i += 2) {
                // The same inversion as in the fixture's helper, but with this screen's height,
                // since the helper is bound to 480.
                draws.insert(
                    static_cast<int>(std::lround((bars[i]->getPositionY() / height - 0.75f) / 0.1f)));
                const engine::Rect upper = bars[i]->getBoundingBox();
                const engine::Rect lower = bars[i + 1]->getBoundingBox();
                EXPECT_GE(upper.getMaxY(), height) << frameHeight;
                EXPECT_LE(lower.getMinY(), 0.f) << frameHeight;
                EXPECT_NEAR(upper.getMinY() - lower.getMaxY(), kGap, 1e-3) << frameHeight;
                for (size_t j : {i, i + 1}) {
                    EXPECT_EQ(stage->getBarHighlights()[j]->getPosition(), bars[j]->getPosition());
                    // A bar may be stretched to reach the edge of a tall screen, and its highlight
                    // has to be stretched by the same factor to keep covering it.
                    EXPECT_FLOAT_EQ(stage->getBarHighlights()[j]->getScaleY(), bars[j]->getScaleY());
                }
            }
        }
        // All six heights must have appeared; otherwise the edge checks above would have left one
        // untested.
        EXPECT_EQ(draws, (std::set<int>{0, 1, 2, 3, 4, 5})) << frameHeight;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage1LayerTest, APointAtEachPairsMiddleAndOnlyOne) {
    TestStage1* stage = start();
    const engine::Sprite* upper = stage->getBars()[0];
    const engine::Rect box = upper->getBoundingBox();
    // Through the opening, just short of the middle, then just past it, then past the bar.
    const float y = box.getMinY() - kGap / 2;
    // One continuous crossing. The point falls only strictly past the pair's centre: none at the
    // centre itself, one half a point later. The passing flag then stays set until the head is
    // beyond the bar's right edge, and this is what keeps the same pair from scoring on every
    // frame.
    const struct {
        float x;
        int score;
        bool passing;
    } path[] = {{upper->getPositionX() - 20.f, 0, false}, {upper->getPositionX(), 0, false},
                {upper->getPositionX() + 0.5f, 1, true},  {box.getMaxX() - 1.f, 1, true},
                {box.getMaxX() + 1.f, 1, false},          {box.getMaxX() + 20.f, 1, false}};
    for (const auto& p : path) {
        stage->player->setPosition(p.x, y);
        stage->updateBar();
        EXPECT_EQ(game_->getScore(), p.score) << p.x;
        EXPECT_EQ(stage->getIsPassing(), p.passing) << p.x;
        EXPECT_FALSE(stage->isGameEnd) << p.x;
    }
}

TEST_F(Stage1LayerTest, TouchingEitherBarEndsTheRunWithAReviveOpen) {
    for (bool upperBar : {true, false}) {
        TestStage1* stage = start();
        const engine::Rect upper = stage->getBars()[0]->getBoundingBox();
        const engine::Rect lower = stage->getBars()[1]->getBoundingBox();
        // The head's centre is still a point left of the bars and a point inside the bar's height,
        // so its own width makes the contact. Being short of the pair's middle, it dies without a
        // point.
        stage->player->setPosition(upper.getMinX() - 1.f,
                                   upperBar ? upper.getMinY() + 1.f : lower.getMaxY() - 1.f);
        stage->updateBar();
        EXPECT_TRUE(stage->isGameEnd) << upperBar;
        EXPECT_TRUE(game_->getIsGameOver());
        EXPECT_TRUE(game_->getCanRevive());
        EXPECT_EQ(game_->getScore(), 0);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage1LayerTest, AScrapeInTheFrameOfScoringScoresFirstThenDies) {
    TestStage1* stage = start();
    const engine::Sprite* upper = stage->getBars()[0];
    // One point past the middle and one point into the upper bar, so scoring and collision fall
    // into the same update. The score has to be handled first, or the run would end without the
    // point.
    stage->player->setPosition(upper->getPositionX() + 1.f, upper->getBoundingBox().getMinY() + 1.f);
    stage->updateBar();
    EXPECT_EQ(game_->getScore(), 1);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_TRUE(game_->getIsGameOver());
}

TEST_F(Stage1LayerTest, PairsTakeTheGoalOrBestColourWhenMovedAhead) {
    // Goal-coloured pairs begin at 30 without a clear and at 60 after one, and challenge mode has
    // none. A best of 40 after one clear therefore still lies before the goal and gets its own
    // colour.
    const struct {
        bool challenge;
        int best;
        int clears;
        int goalFrom;  // the first goal-coloured pair number, 0 for none
    } cases[] = {{false, 0, 0, 30}, {false, 7, 0, 30}, {true, 7, 0, 0}, {false, 40, 1, 60}};
    for (const auto& c : cases) {
        PrivateUserDefault::setBestScore(1, c.best);
        PrivateUserDefault::setClearCount(1, c.clears);
        TestStage1* stage = start(c.challenge);
        int seenBest = 0;
        int firstGoal = 0;
        while (stage->getBarCount() < 75) {
            recycleAll(stage);
            for (size_t i = 0; i < 6; i += 2) {
                // Turns the count after a move into the number of the pair in slot i: the first
                // move raises the count from 3 to 6, and the slots hold pairs 6 - 2 + 0 = 4, then
                // 5 and 6.
                const int pair = stage->getBarCount() - 2 + static_cast<int>(i / 2);
                const engine::Color3B colour = stage->getBars()[i]->getColor();
                EXPECT_EQ(stage->getBars()[i + 1]->getColor(), colour) << pair;
                if (colour == stage->goalColor && firstGoal == 0)
                    firstGoal = pair;
                if (colour == stage->bestColor) {
                    EXPECT_EQ(pair, c.best);
                    ++seenBest;
                }
                if (colour != stage->goalColor && colour != stage->bestColor) {
                    EXPECT_EQ(colour, stage->mainColor) << pair;
                }
            }
        }
        EXPECT_EQ(firstGoal, c.goalFrom) << c.best;
        // Pairs 1 to 3 exist before the first move and are never looked at in this loop, so only a
        // best above 3 can be seen. It must appear exactly once, and only if it comes before the
        // goal-coloured pairs.
        EXPECT_EQ(seenBest, c.best > 3 && (c.goalFrom == 0 || c.best < c.goalFrom) ? 1 : 0) << c.best;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage1LayerTest, ABestOfThreeOrLessPaintsAnInitialPairAtTheStart) {
    for (int best : {0, 1, 2, 3, 4}) {
        PrivateUserDefault::setBestScore(1, best);
        TestStage1* stage = start();
        stage->gameStart();
        for (size_t i = 0; i < 6; ++i) {
            // Best 2 means index 1, so bars 2 and 3 turn grey. Best 0 marks nothing, and best 4
            // marks nothing yet because the fourth pair has not been placed.
            const bool grey = best >= 1 && best <= 3 && i / 2 == static_cast<size_t>(best - 1);
            EXPECT_EQ(stage->getBars()[i]->getColor(), grey ? stage->bestColor : stage->mainColor)
                << best << i;
        }
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage1LayerTest, ANewSkinRepaintsBarsAndHighlightsPlain) {
    PrivateUserDefault::setBestScore(1, 2);
    TestStage1* stage = start();
    // The start paints the second pair grey, which gives the new skin a special colour to remove;
    // afterwards no bar keeps it.
    stage->gameStart();
    ASSERT_EQ(stage->getBars()[2]->getColor(), stage->bestColor);
    stage->replaceSkin(3);
    const SkinTable::Skin& skin = SkinTable::skin(3);
    for (const engine::Sprite* bar : stage->getBars())
        EXPECT_EQ(bar->getColor(), skin.mainColor);
    for (const engine::Sprite* highlight : stage->getBarHighlights()) {
        EXPECT_EQ(highlight->getColor(), skin.highlightColor);
        EXPECT_EQ(highlight->getOpacity(), skin.highlightOpacity);
    }
}

TEST_F(Stage1LayerTest, TheBestMarkStandsAtTheNextPairAhead) {
    TestStage1* stage = start();
    // Called directly, so the mark is up without a stored best score to trigger it.
    stage->showBestLine();
    const engine::Sprite* first = stage->getBars()[0];
    // Short of the first pair, the mark goes to it; past it, to the second once that is in sight.
    stage->player->setPosition(first->getPositionX() - 100.f, kFarAbove);
    stage->updateBar();
    EXPECT_FLOAT_EQ(stage->getChildByTag(200)->getPositionX(), first->getPositionX());
    EXPECT_FALSE(stage->getChildByTag(21)->isVisible());
    const float secondRight = stage->getBars()[2]->getBoundingBox().getMaxX();
    // A hundred points short of the second pair's right edge. As pairs stand at least 250 apart,
    // the head should be clear of the first one here, and the assertion below makes sure of it.
    stage->player->setPosition(secondRight - 100.f, kFarAbove);
    ASSERT_GT(stage->player->getPositionX(), first->getBoundingBox().getMaxX());
    stage->updateBar();
    EXPECT_FLOAT_EQ(stage->getChildByTag(200)->getPositionX(), stage->getBars()[2]->getPositionX());
}

TEST_F(Stage1LayerTest, AfterThePointBeforeTheBestTheMarkGoesStraightToTheNextPair) {
    // With a best of 2 the mark is due as soon as the score reaches 1, which is the point for the
    // first pair.
    PrivateUserDefault::setBestScore(1, 2);
    TestStage1* stage = start();
    const engine::Sprite* first = stage->getBars()[0];
    const engine::Sprite* second = stage->getBars()[2];
    stage->player->setPosition(first->getPositionX() - 1.f, kFarAbove);
    stage->updateBar();
    ASSERT_EQ(game_->getScore(), 0);
    ASSERT_FALSE(stage->isBestLineShown);
    // Through the first pair's second half and out: the mark never stands on the pair just scored.
    for (float dx = 1.f; dx < 40.f; dx += 2.f) {
        stage->player->setPosition(first->getPositionX() + dx, kFarAbove);
        stage->updateBar();
        ASSERT_EQ(game_->getScore(), 1);
        ASSERT_TRUE(stage->isBestLineShown);
        EXPECT_FLOAT_EQ(stage->getChildByTag(200)->getPositionX(), second->getPositionX()) << dx;
    }
}

TEST_F(Stage1LayerTest, ReachingTheGoalClearsHalfASecondLater) {
    // Only a normal run left alive is cleared. Dying while the clear is pending cancels it, and in
    // challenge mode reaching the same score triggers nothing.
    const struct {
        bool challenge;
        bool dieInBetween;
        bool cleared;
    } cases[] = {{false, false, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        TestStage1* stage = start(c.challenge);
        stage->gameStart();
        scoreUpTo(game_->getGoal());
        // Keep the head clear of everything while the clear is pending.
        stage->player->setPosition(stage->player->getPositionX(), H / 2);
        step(1);
        EXPECT_FALSE(game_->getIsGameOver());
        if (c.dieInBetween) {
            EXPECT_TRUE(stage->gameEnd(false));
        }
        // Half a second is 30 frames at 60 a second: after 1 + 28 steps the clear is still
        // pending, and after three more, 32 in all, it must have happened.
        step(28);
        EXPECT_EQ(game_->getIsSuccess(), false);
        step(3);
        EXPECT_EQ(game_->getIsSuccess(), c.cleared) << c.challenge << c.dieInBetween;
        EXPECT_EQ(stage->isGameEnd, c.cleared || c.dieInBetween);
        EXPECT_EQ(PrivateUserDefault::getClearCount(1), c.cleared ? 1 : 0);
        // The clear count is stored outside the stage and moves the goal, so it goes back to 0 to
        // give the next case the same start.
        PrivateUserDefault::setClearCount(1, 0);
        engine::Director::getInstance()->reset();
    }
}

}  // namespace
