/*
 * Drives the sliding-bar stage through a test subclass that opens its protected state, checking
 * where bars are placed, how they slide, when they are moved ahead and how a run ends. Each test
 * gets its stage from start(), which seeds the random source first so the bar heights repeat.
 * Placement tests then call recycleNext(), which puts the head just past the leftmost bar and runs
 * a single updateBar(); the score has to be raised before that call, because the gap and the goal
 * marking depend on it. Tests of motion, revival and clearing advance real frames with step()
 * instead.
 */
#include "Game/Layers/Stage2Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr float kFarAbove = 100000.f;  // a head up here touches nothing
// Tolerance for positions built from several float operations, where an exact comparison could
// fail on rounding alone.
constexpr float kEps = 1e-3f;

// Stage 9 with its head and flags open to the test.
class TestStage2 : public Stage2Layer {
public:
    using Stage2Layer::goalColor;
    using Stage2Layer::isBestLineShown;
    using Stage2Layer::isGameEnd;
    using Stage2Layer::isUndead;
    using Stage2Layer::mainColor;
    using Stage2Layer::player;
    using Stage2Layer::velocityY;
};

class Stage2LayerTest : public testing_support::StageTestFixture {
protected:
    // A game scene of stage 9 running the test stage in place of its own, with the help card gone.
    TestStage2* start(unsigned seed = 1) {
        // Must come before the stage is built, since the opening bars draw their heights while it
        // is being set up.
        engine::setRandomSeed(seed);
        return startStage<TestStage2>(9);
    }
    // Moves the leftmost bar ahead, and only it: the head jumps just past it, out of reach above.
    static size_t recycleNext(TestStage2* stage) {
        const auto& bars = stage->getBars();
        const auto left = std::min_element(
            bars.begin(), bars.end(), [](auto* a, auto* b) { return a->getPositionX() < b->getPositionX(); });
        // A bar is due to move once the head is more than half a screen past its centre. With the
        // bar at 1000 the head goes to 1160.5, half a point over the limit.
        stage->player->setPosition((*left)->getPositionX() + W / 2 + 0.5f, kFarAbove);
        stage->updateBar();
        // The iterator was taken before updateBar(), so this relies on recycling moving a bar in
        // place, without reordering or resizing the list.
        return static_cast<size_t>(left - bars.begin());
    }
    // Whether y is one of the heights a bar of this parity may take off its edge, in steps of `share`.
    static bool onStep(size_t index, float y, float h, float share) {
        // Even indexes hang from the top edge and odd ones stand on the bottom; r = 0 is flush
        // with the edge. For h = 200 and share 0.25, an even bar may sit at 380, 330 or 280 and an
        // odd one at 100, 150 or 200.
        for (int r = 0; r <= 2; ++r) {
            const float expected = index % 2 == 0 ? H - h / 2 - r * h * share : h / 2 + r * h * share;
            if (std::fabs(y - expected) < kEps)
                return true;
        }
        return false;
    }
};

TEST_F(Stage2LayerTest, BuildsSevenTintedBarsFromTwiceTheScreenWidthOn) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        TestStage2* stage = start(seed);
        const auto& bars = stage->getBars();
        ASSERT_EQ(bars.size(), 7u);
        EXPECT_EQ(stage->getBarCount(), 7);
        EXPECT_FALSE(stage->getGoalBarPlaced());
        EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);

        // Spacing runs from one bar's right edge to the next bar's centre. With bars 40 wide, the
        // first centre is 640 + 134 = 774, its right edge 794, and the second centre 928.
        float lastRight = 2 * W;
        for (size_t i = 0; i < bars.size(); ++i) {
            const engine::Sprite* bar = bars[i];
            const engine::Rect box = bar->getBoundingBox();
            EXPECT_EQ(bar->getTag(), 101);
            EXPECT_EQ(bar->getLocalZOrder(), 101);
            EXPECT_EQ(bar->getParent(), stage);
            EXPECT_EQ(bar->getColor(), SkinTable::skin(0).mainColor);
            EXPECT_FLOAT_EQ(bar->getScaleX(), 0.25f);
            EXPECT_FLOAT_EQ(bar->getScaleY(), 0.25f);
            EXPECT_EQ(bar->getNumberOfRunningActions(), 1u);
            EXPECT_NEAR(bar->getPositionX(), lastRight + 3.35f * box.size.width, kEps) << i;
            lastRight = box.getMaxX();

            const float y = bar->getPositionY();
            // The first two bars keep to quarter-height steps, later ones use half-height steps.
            // Bar 5 is the exception at mid height, because five bars were placed before it; bar 0
            // is not treated that way.
            if (i < 2)
                EXPECT_TRUE(onStep(i, y, box.size.height, 0.25f)) << i << " y " << y;
            else if (i == 5)
                EXPECT_FLOAT_EQ(y, H / 2);
            else
                EXPECT_TRUE(onStep(i, y, box.size.height, 0.5f)) << i << " y " << y;
        }
        // The stored value is the bare right edge of the last bar. The gap is added only when the
        // next bar is placed, so it can follow the score at that moment.
        EXPECT_FLOAT_EQ(stage->getNextBarX(), lastRight);
    }
}

TEST_F(Stage2LayerTest, TopBarsSlideDownFirstAndBottomBarsUpByMostOfTheirHeight) {
    TestStage2* stage = start();
    const auto& bars = stage->getBars();
    std::vector<float> start_y, low, high;
    for (const engine::Sprite* bar : bars) {
        start_y.push_back(bar->getPositionY());
        low.push_back(bar->getPositionY());
        high.push_back(bar->getPositionY());
    }
    // One frame is enough to show the first direction, before any slide can have turned back.
    step(1);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i % 2 == 0)
            EXPECT_LT(bars[i]->getPositionY(), start_y[i]) << i;
        else
            EXPECT_GT(bars[i]->getPositionY(), start_y[i]) << i;
    }
    // Two whole cycles at most 2 × (1.55 + 0.75) s.
    for (int f = 0; f < 300; ++f) {
        // Two cycles of 2.3 s are 276 frames at 60 a second, so 300 frames take each bar to both
        // ends of its slide.
        step(1);
        for (size_t i = 0; i < bars.size(); ++i) {
            low[i] = std::min(low[i], bars[i]->getPositionY());
            high[i] = std::max(high[i], bars[i]->getPositionY());
        }
    }
    for (size_t i = 0; i < bars.size(); ++i) {
        // The starting height is one end of the slide, not its middle. A top bar 200 high that
        // starts at 380 goes down to 210 and never above 380.
        const float travel = 0.85f * bars[i]->getBoundingBox().size.height;
        if (i % 2 == 0) {
            EXPECT_NEAR(high[i], start_y[i], 0.01f) << i;
            EXPECT_NEAR(low[i], start_y[i] - travel, 0.01f) << i;
        } else {
            EXPECT_NEAR(low[i], start_y[i], 0.01f) << i;
            EXPECT_NEAR(high[i], start_y[i] + travel, 0.01f) << i;
        }
    }
}

TEST_F(Stage2LayerTest, RecycledBarsComeOneGapAheadAndCloserAsTheScoreRises) {
    // The scores sit on both sides of each change of gap: 7 and 8, 20 and 21, 25 and 26.
    const struct {
        int score;
        float gap;
    } cases[] = {{0, 3.25f},  {7, 3.25f},  {8, 3.0f},   {20, 3.0f},
                 {21, 2.75f}, {25, 2.75f}, {26, 2.65f}, {40, 2.65f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_FLOAT_EQ(Stage2Layer::recycledGapFactor(c.score), c.gap);
        TestStage2* stage = start();
        scoreUpTo(c.score);
        // Read before recycling, which moves this value on to the new right edge.
        const float before = stage->getNextBarX();
        const size_t i = recycleNext(stage);
        EXPECT_EQ(i, 0u);
        const engine::Sprite* bar = stage->getBars()[i];
        const engine::Rect box = bar->getBoundingBox();
        // At score 8 with bars 40 wide and the last edge at 2000, the centre lands at 2120 and the
        // next edge becomes 2140.
        EXPECT_NEAR(bar->getPositionX(), before + c.gap * box.size.width, kEps);
        EXPECT_FLOAT_EQ(stage->getNextBarX(), box.getMaxX());
        EXPECT_EQ(stage->getBarCount(), 8);
        // The old slide has to be gone when the new one starts, or two actions would move the same
        // bar.
        EXPECT_EQ(bar->getNumberOfRunningActions(), 1u);
        EXPECT_FALSE(stage->isGameEnd);
    }
}

TEST_F(Stage2LayerTest, EveryFifthBarPlacedSitsAtMidHeightAndTheTurnsGoOn) {
    TestStage2* stage = start(7);
    std::vector<size_t> order;
    for (int n = 0; n < 30; ++n) {
        // The count before recycling is what picks the height. It starts at 7, so the fourth
        // recycling, at count 10, is the first to give a mid-height bar.
        const int count = stage->getBarCount();
        const size_t i = recycleNext(stage);
        order.push_back(i);
        const engine::Sprite* bar = stage->getBars()[i];
        const float h = bar->getBoundingBox().size.height;
        if (count % 5 == 0)
            EXPECT_FLOAT_EQ(bar->getPositionY(), H / 2) << count;
        else
            EXPECT_TRUE(onStep(i, bar->getPositionY(), h, 0.5f)) << count;
        EXPECT_EQ(stage->getBarCount(), count + 1);
    }
    // Recycled in list order, so the top and bottom turns run on along the course.
    for (size_t n = 0; n < order.size(); ++n)
        EXPECT_EQ(order[n], n % 7);
}

TEST_F(Stage2LayerTest, GoalBarIsMarkedOnceOnlyAtTwoShortOfTheGoal) {
    // The score must equal goal minus two at the moment of recycling. Going from 27 to 29 skips 28
    // and leaves no goal bar, while staying on 28 marks only the first bar moved.
    const struct {
        std::vector<int> scores;  // the score at each recycling
        int markedAt;             // which recycling marks the goal bar, -1 for none
    } cases[] = {
        {{28}, 0}, {{27}, -1}, {{29}, -1}, {{28, 28, 28}, 0}, {{26, 28}, 1}, {{27, 29}, -1}, {{0, 5, 29}, -1},
    };
    for (const auto& c : cases) {
        TestStage2* stage = start();
        // The scores in the table are written for a goal of 30.
        ASSERT_EQ(game_->getGoal(), 30);
        for (size_t n = 0; n < c.scores.size(); ++n) {
            SCOPED_TRACE(::testing::Message() << "case " << c.markedAt << " recycling " << n);
            scoreUpTo(c.scores[n]);
            const size_t i = recycleNext(stage);
            const engine::Sprite* bar = stage->getBars()[i];
            const bool marked = static_cast<int>(n) == c.markedAt;
            EXPECT_EQ(bar->getColor(), marked ? stage->goalColor : stage->mainColor);
            // The goal bar pushes the next edge one extra screen width on, leaving open space
            // behind it: a right edge of 2140 gives 2460.
            EXPECT_FLOAT_EQ(stage->getNextBarX(), bar->getBoundingBox().getMaxX() + (marked ? W : 0.f));
            EXPECT_EQ(stage->getGoalBarPlaced(), c.markedAt >= 0 && static_cast<int>(n) >= c.markedAt);
        }
    }
}

TEST_F(Stage2LayerTest, TouchingABarEndsTheRunAndFreezesTheBars) {
    // Boxes that merely share an edge already count as a hit; half a point of daylight does not.
    const struct {
        float dx;  // head's box right edge minus the bar's left edge
        bool hit;
    } cases[] = {{0.f, true}, {-0.5f, false}, {20.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        TestStage2* stage = start();
        engine::Sprite* bar = stage->getBars()[3];
        bar->stopAllActions();
        bar->setPosition(1000.f, 240.f);
        const float left = bar->getBoundingBox().getMinX();
        const float half = stage->player->getBoundingBox().size.width / 2;
        // Places the head by its right edge: with the bar's left at 980, a half width of 5 and dx
        // of -0.5, the centre is 974.5 and the edge 979.5.
        stage->player->setPosition(left + c.dx - half, 240.f);
        stage->updateBar();
        EXPECT_EQ(stage->isGameEnd, c.hit);
        for (const engine::Sprite* b : stage->getBars())
            EXPECT_EQ(b->isPaused(), c.hit);
        if (!c.hit)
            continue;
        const float y = stage->getBars()[0]->getPositionY();
        step(30);
        EXPECT_FLOAT_EQ(stage->getBars()[0]->getPositionY(), y);
    }
}

TEST_F(Stage2LayerTest, UndeadHeadPassesThroughBarsThatKeepSliding) {
    TestStage2* stage = start();
    stage->isUndead = true;
    const engine::Sprite* bar = stage->getBars()[0];
    // Centred on the bar, the head certainly overlaps it, so only the undead flag keeps the run
    // going.
    stage->player->setPosition(bar->getPosition());
    stage->updateBar();
    EXPECT_FALSE(stage->isGameEnd);
    const float y = bar->getPositionY();
    step(2);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_NE(bar->getPositionY(), y);
    for (const engine::Sprite* b : stage->getBars())
        EXPECT_FALSE(b->isPaused());
}

TEST_F(Stage2LayerTest, ReviveResumesEveryBarWhereItStopped) {
    TestStage2* stage = start();
    // Gets the slides under way first, so that a restart from the beginning could be told from a
    // resume.
    step(10);
    ASSERT_TRUE(stage->gameEnd(false));
    std::vector<float> stopped;
    for (const engine::Sprite* b : stage->getBars())
        stopped.push_back(b->getPositionY());

    stage->gameRestart();
    // The revival lasts one second. At 59 frames the bars must still be stopped; the two frames
    // after that carry it past the end.
    step(59);
    for (size_t i = 0; i < stopped.size(); ++i)
        EXPECT_FLOAT_EQ(stage->getBars()[i]->getPositionY(), stopped[i]) << i;
    step(2);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(stage->isUndead);

    std::vector<std::string> resumes;
    for (const std::string& line : logLines())
        if (line.find("bar resume") != std::string::npos)
            resumes.push_back(line);
    // Seven lines in list order show that each bar is resumed exactly once.
    ASSERT_EQ(resumes.size(), 7u);
    for (size_t i = 0; i < resumes.size(); ++i)
        EXPECT_EQ(resumes[i], std::to_string(i) + " bar resume");

    step(1);
    for (size_t i = 0; i < stopped.size(); ++i) {
        EXPECT_FALSE(stage->getBars()[i]->isPaused()) << i;
        // Carried on from where it stopped, not from a new start.
        EXPECT_NEAR(stage->getBars()[i]->getPositionY(), stopped[i], 2.f) << i;
        EXPECT_NE(stage->getBars()[i]->getPositionY(), stopped[i]) << i;
    }
}

TEST_F(Stage2LayerTest, ClearFreezesTheBarsAndADeathAfterItDoesNothing) {
    TestStage2* stage = start();
    ASSERT_TRUE(stage->stageClear());
    for (const engine::Sprite* b : stage->getBars())
        EXPECT_TRUE(b->isPaused());
    // Whichever ending comes first wins: later calls return false and leave the success flag
    // alone.
    EXPECT_FALSE(stage->gameEnd(false));
    EXPECT_FALSE(stage->stageClear());
    EXPECT_TRUE(game_->getIsSuccess());
}

TEST_F(Stage2LayerTest, NewWorldRetintsEveryBarIncludingTheGoalBar) {
    TestStage2* stage = start();
    scoreUpTo(28);
    const size_t goalBar = recycleNext(stage);
    // Confirms there is a goal-coloured bar to repaint; without one the check below would prove
    // nothing about it. The new skin gives it the main colour, not the new goal colour.
    ASSERT_EQ(stage->getBars()[goalBar]->getColor(), SkinTable::skin(0).goalColor);
    stage->replaceSkin(2);
    for (const engine::Sprite* b : stage->getBars())
        EXPECT_EQ(b->getColor(), SkinTable::skin(2).mainColor);
    EXPECT_EQ(stage->player->getColor(), SkinTable::skin(2).mainColor);
}

TEST_F(Stage2LayerTest, FlightScoresByDistanceAfterTheHeadMoves) {
    TestStage2* stage = start();
    int firstFrame = 0;
    // Summed in floats frame by frame, as the distance itself builds up, rather than divided. 240
    // at 0.7 a frame takes 343 frames.
    for (float sum = 0.f; sum < 0.75f * W; sum += 0.7f)
        ++firstFrame;
    stage->showBestLine();
    int frames = 0;
    while (game_->getScore() == 0 && frames < 1000) {
        // Held level, far from the edges and the bars.
        hover(stage, H / 2);
        const float x = stage->player->getPositionX();
        stage->updatePlayer();
        ++frames;
        EXPECT_FLOAT_EQ(stage->player->getPositionX(), x + 2.f);
        if (game_->getScore() == 0) {
            const float mark = stage->getChildByTag(StageLayer::kTagBestMark)->getPositionX();
            // Until the first point, 2 points of flight earn 0.7 of distance, or 0.35 each. With
            // 0.7 earned, the mark is 239.3 / 0.35, about 683.7, ahead of the head, so it stays
            // put on the course as the head nears it.
            EXPECT_NEAR(mark, x + 2.f + (0.75f * W - stage->getScoreDistance()) / 0.35f, 0.01f);
        }
    }
    EXPECT_EQ(frames, firstFrame);
    // After the first point each frame earns the full 2, so the next 240 take 120 frames.
    for (int i = 0; i < 120; ++i) {
        hover(stage, H / 2);
        stage->updatePlayer();
    }
    EXPECT_EQ(game_->getScore(), 2);
}

TEST_F(Stage2LayerTest, RunAtTheGoalClearsOnceAndFreezesTheBars) {
    TestStage2* stage = start();
    scoreUpTo(game_->getGoal());
    stage->gameStart();
    // The clear follows the start after a delay: not yet at 25 frames, done by 40.
    step(25);
    EXPECT_FALSE(stage->isGameEnd);
    step(15);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_TRUE(game_->getIsSuccess());
    for (const engine::Sprite* b : stage->getBars())
        EXPECT_TRUE(b->isPaused());
    step(30);
    EXPECT_TRUE(game_->getIsSuccess());
}

TEST_F(Stage2LayerTest, FallingOutOfTheBottomEndsTheRunWithoutARevive) {
    TestStage2* stage = start();
    stage->gameStart();
    // No touch is sent, so the head just falls; the frame cap keeps the loop finite if the run
    // never ends.
    for (int f = 0; f < 200 && !stage->isGameEnd; ++f)
        step(1);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_FALSE(game_->getCanRevive());
    for (const engine::Sprite* b : stage->getBars())
        EXPECT_TRUE(b->isPaused());
}

}  // namespace
