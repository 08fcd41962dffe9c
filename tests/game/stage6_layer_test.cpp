/*
 * Drives a stage of aimed darts through its rules and checks each against numbers worked out by
 * hand: when a column of darts comes, how it is laid out, and how a dart turns, launches, hits,
 * leaves and stops. Most tests place the head and darts themselves and call updateEnemy once, so
 * that a single rule shows; the later ones start the game and run real frames with step. Draws
 * come from the engine's shared random source, so a test seeds it just before the call it watches,
 * or runs many seeds and collects the values seen. The stage is made by start(), and tests that
 * loop over cases reset the director before the next stage is made.
 */
#include "Game/Layers/Stage6Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/EnemyStage6.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/StageTestFixture.h"

namespace {

// Expected places are worked out from this screen size: a new column, for instance, stands 1.25 *
// 320 = 400 points ahead of the head.
constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kStageId = 8;
// Shared by the helper that measures the picture and the test that takes it out of the cache, so
// both speak of the same frame.
constexpr const char* kDartFrame = "main_enemy_stage_6.png";

// Stage 8 with its head, counters and darts open to the test.
class TestStage6 : public Stage6Layer {
public:
    using Stage6Layer::enemies;
    using Stage6Layer::enemySize;
    using Stage6Layer::frameCount;
    using Stage6Layer::goalColor;
    using Stage6Layer::isGameEnd;
    using Stage6Layer::isUndead;
    using Stage6Layer::mainColor;
    using Stage6Layer::player;
    using Stage6Layer::velocityY;
    using Stage6Layer::waveInterval;
};

class Stage6LayerTest : public testing_support::StageTestFixture {
protected:
    // A game scene of stage 8 running the test stage in place of its own, with the help card gone.
    TestStage6* start() { return startStage<TestStage6>(kStageId); }
    static engine::Size dartSize() {
        // Measured on a loose sprite, since the stage reports a dart size of 0 until its first
        // column. A missing picture gives an empty size here, not a crash.
        engine::Sprite* dart = engine::Sprite::createWithSpriteFrameName(kDartFrame);
        return dart ? dart->getBoundingBox().size : engine::Size();
    }
    // A dart of the test's own placed on the stage: launched already unless told, so it stays put.
    static EnemyStage6* addDart(TestStage6* stage, engine::Point at, bool isRun = true) {
        // The flag decides what the next updateEnemy does: a dart in view made with false is
        // launched, one made with true is taken as launched already and gets no flight.
        EnemyStage6* dart = EnemyStage6::createType(isRun);
        if (!dart)
            return nullptr;
        // The same anchor the stage gives its own darts, which the first test checks. Positions in
        // these tests mean this point, not the middle of the picture.
        dart->setAnchorPoint(engine::Vec2(0.5f, 0.35f));
        dart->setPosition(at);
        stage->addChild(dart, 101, 101);
        // The dart needs both lists: the child list puts it on the layer, and this one is what the
        // tests read back. Order matters, because the front entry is the one considered for
        // removal.
        stage->enemies.push_back(dart);
        // With no column made yet the stage's size is still 0, so a dart added by hand has to
        // bring its width along. The hit test measures against 0.4 of this width.
        stage->enemySize = dart->getBoundingBox().size.width;
        return dart;
    }
    // The layer x of a point `screenX` from the screen's left edge.
    static float layerX(const TestStage6* stage, float screenX) { return screenX - stage->getPositionX(); }
};

// The counter has to pass the gap, not just reach it. It goes up by one a call, so at a gap of 100
// the calls 1 to 100 make nothing and call 101 makes seven darts and sets the counter back to 0.
TEST_F(Stage6LayerTest, StartsWithoutDartsAndSetsUpTheFirstColumnAfter101Frames) {
    TestStage6* stage = start();
    EXPECT_TRUE(stage->enemies.empty());
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveInterval(), 100);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    EXPECT_FLOAT_EQ(stage->getEnemySize(), 0.f);

    for (int frame = 1; frame <= 100; ++frame) {
        stage->updateEnemy();
        ASSERT_TRUE(stage->enemies.empty()) << frame;
        EXPECT_EQ(stage->getFrameCount(), frame);
    }
    stage->updateEnemy();
    EXPECT_EQ(stage->getFrameCount(), 0);
    ASSERT_EQ(stage->enemies.size(), 7u);
    EXPECT_FLOAT_EQ(stage->getEnemySize(), dartSize().width);
    EXPECT_GT(stage->getEnemySize(), 0.f);
    for (const EnemyStage6* dart : stage->enemies) {
        EXPECT_EQ(dart->getTag(), 101);
        EXPECT_EQ(dart->getLocalZOrder(), 101);
        EXPECT_EQ(dart->getParent(), stage);
        EXPECT_EQ(dart->getColor(), SkinTable::skin(0).mainColor);
        EXPECT_FLOAT_EQ(dart->getAnchorPoint().x, 0.5f);
        EXPECT_FLOAT_EQ(dart->getAnchorPoint().y, 0.35f);
        // Set up beyond the right edge: idle and unturned.
        EXPECT_GE(dart->getPositionX() + stage->getPositionX(), W);
        EXPECT_FALSE(dart->getIsRun());
        EXPECT_FLOAT_EQ(dart->getRotation(), 0.f);
        EXPECT_EQ(dart->getNumberOfRunningActions(), 0u);
    }
    EXPECT_FALSE(stage->isGameEnd);
}

// The ranges depend on three score bands: up to 7 the gap is 90 to 110, from 8 to 20 it is 80 to
// 110, and from 21 it is 80 to 100, in steps of 10. The cases sit on both sides of each border.
TEST_F(Stage6LayerTest, TheNextGapIsDrawnByTheScore) {
    const struct {
        int score;
        std::set<int> gaps;
    } cases[] = {{0, {90, 100, 110}},      {7, {90, 100, 110}}, {8, {80, 90, 100, 110}},
                 {20, {80, 90, 100, 110}}, {21, {80, 90, 100}}, {29, {80, 90, 100}}};
    for (const auto& c : cases) {
        TestStage6* stage = start();
        scoreUpTo(c.score);
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            engine::setRandomSeed(seed);
            // Puts the counter at the gap, so the single step inside updateEnemy carries it past
            // and forces a column now, without running about a hundred frames.
            stage->frameCount = stage->waveInterval;
            stage->updateEnemy();
            EXPECT_EQ(stage->getFrameCount(), 0);
            EXPECT_EQ(c.gaps.count(stage->getWaveInterval()), 1u)
                << c.score << " seed " << seed << ": a gap of " << stage->getWaveInterval();
            seen.insert(stage->getWaveInterval());
            // The counter must pass the gap: one frame short makes no column.
            stage->frameCount = stage->waveInterval - 1;
            const size_t count = stage->enemies.size();
            stage->updateEnemy();
            EXPECT_EQ(stage->enemies.size(), count);
        }
        // Membership alone would pass if one value never came up, so the whole set is compared.
        // Sixty seeds are enough for every gap in the range to be drawn.
        EXPECT_EQ(seen, c.gaps) << c.score;
        // start() in this file does not reset the director, so each pass does it here to let the
        // next case begin from a fresh one.
        engine::Director::getInstance()->reset();
    }
}

// Seven darts from near the top down, each the next two to four dart heights lower; a screen and a quarter
// ahead, even darts shifted left and odd ones right, by whole dart widths up to four.
TEST_F(Stage6LayerTest, AColumnIsSevenStaggeredDartsFromNearTheTopDown) {
    TestStage6* stage = start();
    const engine::Size size = dartSize();
    std::set<float> tops;
    std::set<float> drops;
    std::set<float> shifts[2];  // of even and odd darts, in dart widths
    for (uint64_t seed = 1; seed <= 80; ++seed) {
        const float headX = stage->player->getPositionX();
        const size_t first = stage->enemies.size();
        engine::setRandomSeed(seed);
        stage->createEnemy();
        ASSERT_EQ(stage->enemies.size(), first + 7) << seed;
        for (size_t i = 0; i < 7; ++i) {
            // Takes away the head's x and the 400 points of lead, then divides by the dart width,
            // so a dart two widths to the left reads -2. The next check then makes sure that the
            // result is a whole number.
            const float shift = (stage->enemies[first + i]->getPositionX() - headX - 1.25f * W) / size.width;
            EXPECT_NEAR(shift, std::round(shift), 1e-3f) << seed << " dart " << i;
            // Rounding removes float noise so that equal shifts fall together in the set. A tiny
            // negative value rounds to -0, which a set of floats treats as the same as 0.
            shifts[i % 2].insert(std::round(shift));
        }
        tops.insert(stage->enemies[first]->getPositionY());
        for (size_t i = first + 1; i < first + 7; ++i) {
            // Measured from the dart above in dart heights, while the sideways shifts and the
            // first dart's distance from the top are in dart widths. Swapping the two units would
            // break the whole-number check.
            const float drop =
                (stage->enemies[i - 1]->getPositionY() - stage->enemies[i]->getPositionY()) / size.height;
            EXPECT_NEAR(drop, std::round(drop), 1e-3f) << seed;
            drops.insert(std::round(drop));
        }
    }
    EXPECT_EQ(tops, (std::set<float>{H - size.width * 0.5f, H - size.width}));
    EXPECT_EQ(drops, (std::set<float>{2.f, 3.f, 4.f}));
    EXPECT_EQ(shifts[0], (std::set<float>{-4.f, -3.f, -2.f, -1.f, 0.f}));
    EXPECT_EQ(shifts[1], (std::set<float>{0.f, 1.f, 2.f, 3.f, 4.f}));
}

// Rotation counts clockwise in degrees with 0 meaning that the head is straight above the dart. A
// dart to the right of the head must look left, hence -90. The raw value is checked, not an equal
// angle: up and to the left gives -225, though 135 would look the same.
TEST_F(Stage6LayerTest, ADartTurnsToFaceTheHead) {
    const struct {
        float dx;
        float dy;
        float rotation;
    } cases[] = {{0.f, 50.f, -180.f},  {0.f, -50.f, 0.f},    {50.f, 0.f, -90.f},    {-50.f, 0.f, 90.f},
                 {50.f, 50.f, -135.f}, {50.f, -50.f, -45.f}, {-50.f, 50.f, -225.f}, {-50.f, -50.f, 45.f}};
    for (const auto& c : cases) {
        const float rotation = Stage6Layer::aimRotation(100.f + c.dx, 200.f + c.dy, 100.f, 200.f);
        EXPECT_NEAR(rotation, c.rotation, 1e-3f) << c.dx << " " << c.dy;
    }
}

// Two separate limits, both strict. Turning needs a screen x above 0.65 * 320 = 208 and below 320,
// while launching needs only less than 320. So a dart at 160 or exactly 208 is launched unturned,
// and one exactly at 320 does neither.
TEST_F(Stage6LayerTest, OnlyDartsInTheRightPartOfTheScreenTurnAndOnlyDartsInViewLaunch) {
    const struct {
        float screenX;
        bool turns;
        bool launches;
    } cases[] = {{0.5f * W, false, true}, {0.65f * W, false, true}, {0.66f * W, true, true},
                 {0.99f * W, true, true}, {W, false, false},        {1.5f * W, false, false}};
    for (const auto& c : cases) {
        TestStage6* stage = start();
        const engine::Point head = stage->player->getPosition();
        EnemyStage6* dart = addDart(stage, {layerX(stage, c.screenX), head.y + 100.f}, false);
        ASSERT_NE(dart, nullptr);
        stage->updateEnemy();
        EXPECT_EQ(dart->getRotation() != 0.f, c.turns) << c.screenX;
        if (c.turns) {
            EXPECT_FLOAT_EQ(
                dart->getRotation(),
                Stage6Layer::aimRotation(dart->getPositionX(), dart->getPositionY(), head.x, head.y));
            // The dart stands above and to the right of the head, so it must look down and to the
            // left. That lies between -90 (left) and -180 (down) and catches a mistake in sign
            // that comparing with aimRotation alone would miss.
            EXPECT_LT(dart->getRotation(), -90.f);
            EXPECT_GT(dart->getRotation(), -180.f);
        }
        EXPECT_EQ(dart->getIsRun(), c.launches) << c.screenX;
        EXPECT_EQ(dart->getNumberOfRunningActions(), c.launches ? 1u : 0u) << c.screenX;
        EXPECT_FALSE(stage->isGameEnd);
        engine::Director::getInstance()->reset();
    }
}

// The target is fixed at the launch. The head is moved 150 points down right afterwards, so a dart
// that followed it would miss the position checks at the end.
TEST_F(Stage6LayerTest, ALaunchedDartFliesOnceToWhereTheHeadWasAndStaysThere) {
    std::set<int> flights;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        TestStage6* stage = start();
        const engine::Point head = stage->player->getPosition();
        EnemyStage6* dart = addDart(stage, {layerX(stage, 0.8f * W), head.y + 150.f}, false);
        ASSERT_NE(dart, nullptr);
        engine::setRandomSeed(seed);
        stage->updateEnemy();
        ASSERT_TRUE(dart->getIsRun());

        // The head moves on; the dart keeps its target, and arrives after 2, 2.5 or 3 s.
        stage->player->setPosition(head.x, head.y - 150.f);
        int frames = 0;
        // The bound of 200 lies above the longest flight of 180 frames, so a flight that never
        // ends fails the checks below instead of hanging the test.
        while (frames < 200 && dart->getNumberOfRunningActions() > 0) {
            EXPECT_GT(dart->getPosition().distance(head), 0.5f) << seed << " frame " << frames;
            step(1);
            ++frames;
        }
        // Rounds to the nearest multiple of 30: 121 frames give 136 / 30 = 4, so 120, and 149 give
        // 164 / 30 = 5, so 150. The next check allows one frame either way for the start and end
        // of the action.
        const int flight = 30 * ((frames + 15) / 30);  // 0.5 s steps at 60 frames a second
        EXPECT_LE(std::abs(frames - flight), 1) << seed << ": a flight of " << frames << " frames";
        flights.insert(flight);
        EXPECT_NEAR(dart->getPositionX(), head.x, 1e-3f) << seed;
        EXPECT_NEAR(dart->getPositionY(), head.y, 1e-3f) << seed;
        EXPECT_EQ(dart->getNumberOfRunningActions(), 0u);

        // Back in the aiming zone it turns again but is not launched again.
        dart->setPosition(layerX(stage, 0.8f * W), head.y + 150.f);
        stage->updateEnemy();
        EXPECT_EQ(dart->getNumberOfRunningActions(), 0u);
        step(10);
        EXPECT_FLOAT_EQ(dart->getPositionY(), head.y + 150.f);
        engine::Director::getInstance()->reset();
    }
    EXPECT_EQ(flights, (std::set<int>{120, 150, 180}));
}

// Distance is measured as a circle, and the limit itself is a miss. In units of the hit distance,
// (0.7, -0.7) is about 0.99 away and hits, (0.8, 0.8) is about 1.13 away and misses, and exactly 1
// misses too.
TEST_F(Stage6LayerTest, ADartHitsOnlyWhenTheCentresAreCloserThanFourTenthsOfItsWidth) {
    const struct {
        float dx;  // of the hit distance
        float dy;
        bool hit;
    } cases[] = {{0.f, 0.f, true},    {0.f, 0.999f, true}, {0.7f, -0.7f, true},
                 {0.999f, 0.f, true}, {0.f, 1.f, false},   {-1.001f, 0.f, false},
                 {0.f, 1.05f, false}, {1.2f, 0.f, false},  {0.8f, 0.8f, false}};
    for (const auto& c : cases) {
        TestStage6* stage = start();
        const engine::Point head = stage->player->getPosition();
        const float reach = 0.4f * dartSize().width;
        EnemyStage6* dart = addDart(stage, {head.x + c.dx * reach, head.y + c.dy * reach});
        ASSERT_NE(dart, nullptr);
        if (!c.hit) {
            // The pictures touch all the same.
            EXPECT_TRUE(dart->getBoundingBox().intersectsRect(stage->player->getBoundingBox()));
        }
        stage->updateEnemy();
        EXPECT_EQ(stage->isGameEnd, c.hit) << c.dx << " " << c.dy;
        EXPECT_EQ(game_->getIsGameOver(), c.hit);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage6LayerTest, HitsAreIgnoredWhileUndead) {
    TestStage6* stage = start();
    EnemyStage6* flying = addDart(stage, {layerX(stage, 0.9f * W), H / 2}, false);
    ASSERT_NE(addDart(stage, stage->player->getPosition()), nullptr);
    // Must come before updateEnemy, because the second dart already lies on the head and would end
    // the game in that call. The first dart's flight is the witness: a real end stops running
    // actions, a refused one leaves it at 1.
    stage->startPlayerUndead();
    stage->updateEnemy();
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(game_->getIsGameOver());
    // The refused end stops nothing.
    EXPECT_EQ(flying->getNumberOfRunningActions(), 1u);
}

TEST_F(Stage6LayerTest, TheFirstDartGoesOnlyWellBehindTheHeadAndOnePerFrame) {
    // 0.425 * 320 + 5 = 141 points from the dart's right edge to the head. The limit is strict:
    // 140 and 141 keep the dart, 141.5 removes it.
    const float limit = 0.425f * W + 5.f;
    const struct {
        float behind;  // head x minus the first dart's right edge
        size_t left;
    } cases[] = {{limit - 1.f, 3}, {limit, 3}, {limit + 0.5f, 2}, {limit + 1000.f, 2}};
    for (const auto& c : cases) {
        TestStage6* stage = start();
        std::vector<EnemyStage6*> darts;
        for (int i = 0; i < 3; ++i) {
            EnemyStage6* dart = addDart(stage, {1000.f, 400.f});
            ASSERT_NE(dart, nullptr);
            darts.push_back(dart);
        }
        // All three are far behind when the first is, yet only the first may go this frame.
        stage->player->setPosition(darts[0]->getBoundingBox().getMaxX() + c.behind, 100.f);
        // The darts lie at y 400 and the head at 100, so nothing is hit and the list can shrink
        // only through the removal.
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), c.left) << c.behind;
        EXPECT_EQ(darts[0]->getParent() == stage, c.left == 3) << c.behind;
        EXPECT_EQ(stage->enemies.back(), darts[2]);
        engine::Director::getInstance()->reset();
    }
}

// Three zones before the goal: three or more points short gives plain columns, two short gives
// goal-coloured ones, and one short or none gives no column at all. The expected 21 is three
// columns of seven.
TEST_F(Stage6LayerTest, ColumnsTwoShortOfTheGoalAreGoalColouredAndNoneComeOneShort) {
    const struct {
        int offset;  // below the goal
        bool made;
        bool goalColoured;
    } cases[] = {{5, true, false}, {3, true, false}, {2, true, true}, {1, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        TestStage6* stage = start();
        scoreUpTo(game_->getGoal() - c.offset);
        for (int column = 0; column < 3; ++column)
            stage->createEnemy();
        EXPECT_EQ(stage->enemies.size(), c.made ? 21u : 0u) << c.offset;
        for (const EnemyStage6* dart : stage->enemies)
            EXPECT_EQ(dart->getColor(), c.goalColoured ? stage->goalColor : stage->mainColor) << c.offset;
        // Through the frame too: the gap is still drawn, the column only when allowed.
        stage->frameCount = stage->waveInterval;
        const size_t count = stage->enemies.size();
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), count + (c.made ? 7u : 0u)) << c.offset;
        EXPECT_EQ(stage->getFrameCount(), 0);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage6LayerTest, ANewSkinTintsEveryDartPlain) {
    expectNewSkinTintsEveryEnemyPlain(start(), 4);
}

// The first point takes twice as long as the later ones: 240, then 240 + 120 = 360, then 480. The
// frame work handed in is updateEnemy alone, and the head must survive all of it.
TEST_F(Stage6LayerTest, DistanceScoresTheFirstPointAfter240FramesThenEvery120) {
    TestStage6* stage = start();
    const std::vector<int> pointFrames =
        distancePointFrames(stage, 480, 0.5f, false, [&] { stage->updateEnemy(); });
    EXPECT_EQ(pointFrames, (std::vector<int>{240, 360, 480}));
    EXPECT_FALSE(stage->isGameEnd);
}

TEST_F(Stage6LayerTest, DeathAndClearStopTheDartsWhereTheyAre) {
    for (bool clear : {false, true}) {
        TestStage6* stage = start();
        stage->gameStart();
        const engine::Point head = stage->player->getPosition();
        EnemyStage6* dart = addDart(stage, {layerX(stage, 0.9f * W), H - 20.f}, false);
        ASSERT_NE(dart, nullptr);
        stage->updateEnemy();
        ASSERT_EQ(dart->getNumberOfRunningActions(), 1u);
        // Far fewer than the 120 frames of the shortest flight, so the dart is surely in mid-air
        // when the stage ends.
        step(20);
        const engine::Point stopped = dart->getPosition();
        EXPECT_TRUE(clear ? stage->stageClear() : stage->gameEnd(false));
        EXPECT_EQ(dart->getNumberOfRunningActions(), 0u) << clear;
        // Longer than the longest flight of 180 frames: had the move only been paused or slowed,
        // the dart would have shifted by now.
        step(200);
        EXPECT_EQ(dart->getPosition(), stopped) << clear;
        EXPECT_NE(dart->getPosition(), head);
        // A second call is refused and changes nothing.
        EXPECT_FALSE(clear ? stage->stageClear() : stage->gameEnd(false));
        engine::Director::getInstance()->reset();
    }
}

// The launched flag outlives the end of the game while the flight does not. That is why the dart
// hangs still after the revive: it is in view, but counts as launched and gets no second flight.
TEST_F(Stage6LayerTest, AfterAReviveAStoppedDartStaysPutAndStillHits) {
    TestStage6* stage = start();
    stage->gameStart();
    EnemyStage6* dart = addDart(stage, {layerX(stage, 0.9f * W), H - 20.f}, false);
    ASSERT_NE(dart, nullptr);
    stage->updateEnemy();
    step(20);
    ASSERT_TRUE(stage->gameEnd(false));
    const engine::Point stopped = dart->getPosition();

    stage->gameRestart();
    step(62);  // the revive takes a second
    ASSERT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(stage->isUndead);
    EXPECT_TRUE(dart->getIsRun());
    EXPECT_EQ(dart->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(dart->getPosition(), stopped);

    // The revive leaves the head undead, and hits are ignored in that state. It has to be ended
    // before the head is put on the dart, or the last two checks would fail.
    stage->endPlayerUndead();
    stage->player->setPosition(stopped);
    stage->updateEnemy();
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_TRUE(game_->getIsGameOver());
}

TEST_F(Stage6LayerTest, InPlayADartLaunchesAsItComesIntoViewAndFliesToWhereTheHeadWas) {
    TestStage6* stage = start();
    stage->gameStart();
    EnemyStage6* first = nullptr;
    engine::Point target;
    int frame = 0;
    // Stops in the very frame in which a launched dart is first seen. Only then is the head's
    // position still the point the dart was aimed at, so the target is read at once.
    for (; frame < 600 && !first; ++frame) {
        hover(stage, H / 2);
        step(1);
        for (EnemyStage6* dart : stage->enemies) {
            const float screenX = dart->getPositionX() + stage->getPositionX();
            if (!dart->getIsRun()) {
                // No idle dart is left in view.
                EXPECT_GE(screenX, W - 1e-3f) << frame;
            } else if (!first) {
                first = dart;
                target = stage->player->getPosition();
                EXPECT_LT(screenX, W);
                EXPECT_GT(screenX, 0.65f * W);
                EXPECT_NE(dart->getRotation(), 0.f);
                EXPECT_EQ(dart->getNumberOfRunningActions(), 1u);
            }
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_GT(frame, 101);
    // It holds its course for that point, whatever the head does, until it arrives there, or falls so far
    // behind the head that it goes first.
    first->retain();
    const engine::Point from = first->getPosition();
    const float length = from.distance(target);
    ASSERT_GT(length, 1.f);
    float distance = length;
    // At most 180 frames of flight and one to spare. A hit or a removal may also end things early,
    // so the arrival is checked below only if the game still runs and the dart is still on the
    // stage.
    for (int flight = 0; flight < 181 && first->getNumberOfRunningActions() > 0 && !stage->isGameEnd;
         ++flight) {
        hover(stage, H / 2);
        step(1);
        const engine::Point at = first->getPosition();
        // The cross product divided by the length of the course is the distance from the straight
        // line. For a course from (0, 0) to (3, 4), a dart at (3, 0) is (3 * 0 - 4 * 3) / 5 = -2.4
        // off.
        const float offCourse =
            ((target.x - from.x) * (at.y - from.y) - (target.y - from.y) * (at.x - from.x)) / length;
        EXPECT_NEAR(offCourse, 0.f, 0.05f) << flight;
        EXPECT_LE(at.distance(target), distance + 1e-3f) << flight;
        distance = at.distance(target);
    }
    if (!stage->isGameEnd && first->getParent() == stage) {
        EXPECT_NEAR(first->getPositionX(), target.x, 1e-2f);
        EXPECT_NEAR(first->getPositionY(), target.y, 1e-2f);
    }
    first->release();
}

TEST_F(Stage6LayerTest, ReachingTheGoalClearsOnceHalfASecondLater) {
    TestStage6* stage = start();
    stage->gameStart();
    scoreUpTo(game_->getGoal());
    hover(stage, H / 2);
    step(1);
    // Half a second is 30 frames. After 1 + 28 = 29 the stage is not cleared yet, and after four
    // more, 33 in all, it must be. The margins leave room for the frame in which the goal is
    // noticed.
    step(28);
    EXPECT_FALSE(game_->getIsSuccess());
    step(4);
    EXPECT_TRUE(game_->getIsSuccess());
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_EQ(PrivateUserDefault::getClearCount(kStageId), 1);
    step(40);
    EXPECT_EQ(PrivateUserDefault::getClearCount(kStageId), 1);
}

// A dart that can't be made leaves no half-built column behind: createEnemy adds nothing to the
// list, and the factory itself answers with null.
TEST_F(Stage6LayerTest, WithoutItsPictureAColumnIsNotMade) {
    TestStage6* stage = start();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(kDartFrame);
    stage->createEnemy();
    EXPECT_TRUE(stage->enemies.empty());
    EXPECT_EQ(EnemyStage6::createType(false), nullptr);
}

}  // namespace
