/*
 * Checks a stage of turning sticks against a second, hand-written drawing of its groups. The tests
 * seed the shared random source, let drawGroup work out where the sticks belong, seed it again
 * with the same number and let the stage make the group, so both sides must draw in the same
 * order. Other tests lay single sticks with addStick and call updateEnemy to look at turning, hits
 * and removal alone. The last ones run frames to follow scoring, clearing, death and revive.
 * start() resets the director each time, so it can be called again for every case of a loop.
 */
#include "Game/Layers/Stage7Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "App/CommonFunction.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/EnemyStage7.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr int kStageId = 6;
constexpr const char* kStickFrame = "main_enemy_stage_7.png";

// Stage 7 with its head, flags and sticks open to the test.
class TestStage7 : public Stage7Layer {
public:
    using Stage7Layer::enemies;
    using Stage7Layer::frameCount;
    using Stage7Layer::goalColor;
    using Stage7Layer::isGameEnd;
    using Stage7Layer::isUndead;
    using Stage7Layer::mainColor;
    using Stage7Layer::player;
    using Stage7Layer::velocityY;
    using Stage7Layer::waveCount;
    using Stage7Layer::waveInterval;
};

// Where a stick of a group should stand, drawn by hand from the seeded source.
struct ExpectedStick {
    // 1 lowers the rotation each frame, so the stick turns counterclockwise, and -1 raises it, so
    // it turns clockwise.
    int type;
    // The place of the turning point in layer coordinates, not the middle of the stick.
    float x;
    float y;
    // In degrees, as set when the group is made and before a frame has turned the stick.
    float rotation;
};

class Stage7LayerTest : public testing_support::StageTestFixture {
protected:
    // The fixture's screen, or a shorter one of the same width.
    void useScreen(float frameHeight) {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        useFrameHeight(frameHeight);
        director->setContentScaleFactor(2.f);
    }

    // A game scene of stage 6 running the test stage in place of its own, with the help card gone.
    TestStage7* start(float frameHeight = 960.f) {
        // Resets the director before the new scene is built, so whatever an earlier call left
        // running is gone and the height asked for holds for this stage.
        useScreen(frameHeight);
        return startStage<TestStage7>(kStageId);
    }
    static float height() { return engine::Director::getInstance()->getWinSize().height; }

    // The draws of one group in their order: the first height, then per stick its way of turning, its
    // sideways step, the step to the next height and its start rotation.
    static std::vector<ExpectedStick> drawGroup(uint64_t seed, bool bottomUp, bool goal, float headX, float L,
                                                float H) {
        // From here on each draw must match the stage's in order and range. One draw more, fewer
        // or in another place would shift all the values after it.
        engine::setRandomSeed(seed);
        std::vector<ExpectedStick> group;
        const int first = CommonFunction::getRandInt(2, 4);
        // The first stick stands two, three or four quarter lengths from the starting edge. With a
        // length of 93.5 that is 46.75, 70.125 or 93.5 points up from the bottom or down from the
        // top.
        float y = bottomUp ? L * 0.25f * first : H - L * 0.25f * first;
        for (int i = 0; i < 4; ++i) {
            ExpectedStick stick{};
            stick.type = CommonFunction::getRandInt(1, 2) == 1 ? -1 : 1;
            // No shift, half a length or a whole one. The sign is not drawn but follows from the
            // place in the group: the first and third stick go right, the second and fourth left.
            float dx = 0.5f * L * CommonFunction::getRandInt(0, 2);
            if (i % 2 == 1)
                dx = -dx;
            // The shift is still drawn and only then dropped. Skipping the draw would change the
            // heights and rotations that follow it.
            if (goal)
                dx = 0.f;
            stick.x = headX + 1.25f * W + dx;
            stick.y = y;
            // Three or four half lengths, so 1.5 or 2 stick lengths to the next stick. It is drawn
            // for the last stick as well, though no further one uses it.
            const float next = 0.5f * L * CommonFunction::getRandInt(3, 4);
            y = bottomUp ? y + next : y - next;
            stick.rotation = 20.f * CommonFunction::getRandInt(0, 10);
            // Tested after all draws of the stick and ends the whole group. With a length of 93.5
            // and a height of 480 the limit is 503.375: sticks at 93.5, 280.5 and 467.5 stay, and
            // a fourth at 654.5 is dropped. A hanging group starts below the top and goes down, so
            // it keeps all four.
            if (stick.y - L / 4 > H)
                break;
            group.push_back(stick);
        }
        return group;
    }

    // A stick laid by hand at a place, turned by a rotation.
    static EnemyStage7* addStick(TestStage7* stage, int type, engine::Point at, float rotation) {
        EnemyStage7* stick = EnemyStage7::createType(type);
        if (!stick)
            return nullptr;
        // The same scales and anchor the stage gives its own sticks, as the test of the first
        // group checks. Another scale would change the reach and thickness on which the hit cases
        // below are worked out.
        stick->setScaleX(0.85f);
        stick->setScaleY(0.65f);
        // The turning point lies 15% along the stick. Of a length of 93.5, about 14 points stick
        // out behind it and about 79.5 in front, which is why the hit cases tell the two ends
        // apart.
        stick->setAnchorPoint(engine::Vec2(0.15f, 0.5f));
        stick->setPosition(at);
        stick->setRotation(rotation);
        stage->addChild(stick, 101, 101);
        stage->enemies.push_back(stick);
        return stick;
    }
};

TEST_F(Stage7LayerTest, AStickKnowsItsTurnAndNeedsItsPicture) {
    for (int type : {-1, 1}) {
        EnemyStage7* stick = EnemyStage7::createType(type);
        ASSERT_NE(stick, nullptr);
        EXPECT_EQ(stick->getType(), type);
        EXPECT_GT(stick->getContentSize().width, stick->getContentSize().height);
    }
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(kStickFrame);
    EXPECT_EQ(EnemyStage7::createType(1), nullptr);
}

TEST_F(Stage7LayerTest, StartsWithoutSticksAndMeasuresTheStickLength) {
    TestStage7* stage = start();
    EXPECT_TRUE(stage->enemies.empty());
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveInterval(), 100);
    EXPECT_EQ(stage->getWaveCount(), 0);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    engine::Sprite* scratch = engine::Sprite::createWithSpriteFrameName(kStickFrame);
    ASSERT_NE(scratch, nullptr);
    // The length is the picture's width times the sideways scale the sticks get: 0.85 * 110 = 93.5
    // points. It is known before any stick exists, so addStick has no size to set.
    EXPECT_FLOAT_EQ(stage->getStickLength(), 0.85f * scratch->getContentSize().width);
    EXPECT_GT(stage->getStickLength(), 0.f);
    // Nothing of the stage's own is on the layer before the first group.
    EXPECT_EQ(stage->getChildByTag(101), nullptr);
}

// The counter must go past the interval, so the first group comes on call 101 and not on call 100.
// The second half checks the same rule for the interval drawn along with that group.
TEST_F(Stage7LayerTest, TheFirstGroupComesWhenTheCounterPasses100) {
    TestStage7* stage = start();
    for (int frame = 1; frame <= 100; ++frame) {
        stage->updateEnemy();
        ASSERT_TRUE(stage->enemies.empty()) << frame;
        EXPECT_EQ(stage->getFrameCount(), frame);
    }
    stage->updateEnemy();
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveCount(), 1);
    ASSERT_FALSE(stage->enemies.empty());
    for (const EnemyStage7* stick : stage->enemies) {
        EXPECT_EQ(stick->getTag(), 101);
        EXPECT_EQ(stick->getLocalZOrder(), 101);
        EXPECT_EQ(stick->getParent(), stage);
        EXPECT_FLOAT_EQ(stick->getScaleX(), 0.85f);
        EXPECT_FLOAT_EQ(stick->getScaleY(), 0.65f);
        EXPECT_FLOAT_EQ(stick->getAnchorPoint().x, 0.15f);
        EXPECT_FLOAT_EQ(stick->getAnchorPoint().y, 0.5f);
        EXPECT_EQ(stick->getColor(), SkinTable::skin(0).mainColor);
    }
    // The next group waits the freshly drawn interval.
    const int interval = stage->getWaveInterval();
    const size_t count = stage->enemies.size();
    for (int frame = 1; frame <= interval; ++frame)
        stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), count);
    stage->updateEnemy();
    EXPECT_GT(stage->enemies.size(), count);
    EXPECT_EQ(stage->getWaveCount(), 2);
}

TEST_F(Stage7LayerTest, TheWaitForTheNextGroupIsDrawnByScore) {
    const struct {
        int score;
        std::set<int> intervals;
    } cases[] = {{0, {90, 100, 110}},      {7, {90, 100, 110}}, {8, {80, 90, 100, 110}},
                 {20, {80, 90, 100, 110}}, {21, {80, 90, 100}}, {40, {80, 90, 100}}};
    for (const auto& c : cases) {
        TestStage7* stage = start();
        scoreUpTo(c.score);
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 80; ++seed) {
            // Placed at the interval, so the one step inside updateEnemy passes it and brings a
            // group in this very call.
            stage->frameCount = stage->waveInterval;
            engine::setRandomSeed(seed);
            // The range depends on the score: 9 to 11 tens below 8 points, 8 to 11 up to 20, and 8
            // to 10 from 21 on. This draw uses up the seed, so the source is seeded again before
            // the stage runs. The match also shows that the interval is drawn before anything else
            // of the group.
            const int expected =
                10 * CommonFunction::getRandInt(c.score < 8 ? 9 : 8, c.score <= 20 ? 11 : 10);
            engine::setRandomSeed(seed);
            stage->updateEnemy();
            EXPECT_EQ(stage->getFrameCount(), 0);
            EXPECT_EQ(stage->getWaveInterval(), expected) << c.score << " seed " << seed;
            seen.insert(stage->getWaveInterval());
        }
        EXPECT_EQ(seen, c.intervals) << c.score;
    }
}

// The speed is highest in the middle band: 1 degree a frame up to a score of 7, then 1.5 up to 20,
// then 1.25. At 1.5 a stick starting at 40 stands at 34 or 46 after four frames, depending on its
// type.
TEST_F(Stage7LayerTest, SticksTurnBySpeedOfTheScoreAndTheirOwnWay) {
    const struct {
        int score;
        float speed;
    } cases[] = {{0, 1.0f}, {7, 1.0f}, {8, 1.5f}, {20, 1.5f}, {21, 1.25f}, {35, 1.25f}};
    for (const auto& c : cases) {
        TestStage7* stage = start();
        scoreUpTo(c.score);
        // Far ahead of the screen: turning only.
        EnemyStage7* counter = addStick(stage, 1, {5000.f, 100.f}, 40.f);
        EnemyStage7* clockwise = addStick(stage, -1, {5000.f, 300.f}, 40.f);
        ASSERT_NE(counter, nullptr);
        ASSERT_NE(clockwise, nullptr);
        for (int frame = 1; frame <= 4; ++frame) {
            stage->updateEnemy();
            EXPECT_FLOAT_EQ(counter->getRotation(), 40.f - frame * c.speed) << c.score;
            EXPECT_FLOAT_EQ(clockwise->getRotation(), 40.f + frame * c.speed) << c.score;
        }
        EXPECT_FALSE(stage->isGameEnd);
    }
}

TEST_F(Stage7LayerTest, GroupsTakeTurnsRisingFromTheBottomAndHangingFromTheTop) {
    // The fixture's screen and a shorter one of the same width.
    for (float frameHeight : {960.f, 400.f}) {
        TestStage7* stage = start(frameHeight);
        const float L = stage->getStickLength();
        const float H = height();
        std::set<float> firstHeights;
        std::set<float> rotations;
        std::set<int> types;
        // These two counters prove that the rare shapes did occur: rising groups cut off at the
        // top, and hanging ones that run out below the screen. Without them the checks on those
        // shapes could pass unused.
        int shortRising = 0;
        int belowScreen = 0;
        for (uint64_t seed = 1; seed <= 120; ++seed) {
            // Groups alternate by the number made so far: even counts rise, odd ones hang. It must
            // be read before createEnemy, which raises the count.
            const bool bottomUp = stage->getWaveCount() % 2 == 0;
            const float headX = stage->player->getPositionX();
            // Worked out before the stage draws, since this call seeds the source and uses it up.
            // The seeding below puts both sides at the same starting point.
            const std::vector<ExpectedStick> expected = drawGroup(seed, bottomUp, false, headX, L, H);
            const size_t first = stage->enemies.size();
            engine::setRandomSeed(seed);
            stage->createEnemy();
            EXPECT_EQ(stage->getWaveCount(), static_cast<int>(seed));
            const size_t made = stage->enemies.size() - first;
            ASSERT_EQ(made, expected.size()) << H << " seed " << seed;
            ASSERT_GT(made, 0u);
            for (size_t i = 0; i < made; ++i) {
                const EnemyStage7* stick = stage->enemies[first + i];
                EXPECT_EQ(stick->getType(), expected[i].type) << seed;
                EXPECT_FLOAT_EQ(stick->getPositionX(), expected[i].x) << seed;
                EXPECT_FLOAT_EQ(stick->getPositionY(), expected[i].y) << seed;
                EXPECT_FLOAT_EQ(stick->getRotation(), expected[i].rotation) << seed;
                EXPECT_EQ(stick->getColor(), stage->mainColor);
                // Even sticks shift right, odd ones left, by up to a stick length.
                const float dx = stick->getPositionX() - (headX + 1.25f * W);
                EXPECT_LE(std::fabs(dx), L * 1.0001f);
                EXPECT_TRUE(i % 2 == 0 ? dx >= 0.f : dx <= 0.f) << seed << " " << i;
                // Each further stick stands 1.5 or 2 lengths further from the starting edge.
                if (i > 0) {
                    const float rise = stick->getPositionY() - stage->enemies[first + i - 1]->getPositionY();
                    // Anything beyond 1.75 lengths, halfway between the two allowed steps, is held
                    // to 2 and the rest to 1.5. A step of another size therefore fails either way.
                    EXPECT_NEAR(std::fabs(rise), L * (std::fabs(rise) > 1.75f * L ? 2.f : 1.5f), 1e-3f);
                    EXPECT_EQ(rise > 0.f, bottomUp) << seed;
                }
                // No stick kept reaches more than a quarter length above the top.
                EXPECT_LE(stick->getPositionY() - L / 4, H);
                rotations.insert(stick->getRotation());
                types.insert(stick->getType());
            }
            const float y0 = stage->enemies[first]->getPositionY();
            // Turns the first height into quarter lengths from the starting edge, so both kinds of
            // group share one set: 70.125 points at a length of 93.5 gives 0.75 * 4 = 3.
            firstHeights.insert(std::round((bottomUp ? y0 : H - y0) / L * 4.f));
            if (bottomUp && made < 4)
                ++shortRising;
            if (!bottomUp) {
                // A hanging group never ends early, even below the screen.
                EXPECT_EQ(made, 4u) << seed;
                if (stage->enemies.back()->getPositionY() < 0.f)
                    ++belowScreen;
            }
        }
        EXPECT_EQ(firstHeights, (std::set<float>{2.f, 3.f, 4.f}));
        // Steps of 20 degrees from 0 to 200 make 11 values. The size and the two ends together pin
        // the range.
        EXPECT_EQ(rotations.size(), 11u);
        EXPECT_EQ(*rotations.begin(), 0.f);
        EXPECT_EQ(*rotations.rbegin(), 200.f);
        EXPECT_EQ(types, (std::set<int>{-1, 1}));
        EXPECT_GT(shortRising, 0) << H;
        EXPECT_GT(belowScreen, 0) << H;
    }
}

// Two points short of the goal the groups take the goal colour and lose their sideways shifts,
// while heights and rotations stay as drawn. From one point short on, no group is made.
TEST_F(Stage7LayerTest, GoalGroupsAreGoalColouredInOneLineAndStopOneShortOfTheGoal) {
    const struct {
        int goalOffset;  // score = goal - offset
        bool made;
        bool goal;
    } cases[] = {{3, true, false}, {2, true, true}, {1, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        TestStage7* stage = start();
        scoreUpTo(game_->getGoal() - c.goalOffset);
        const float headX = stage->player->getPositionX();
        const float L = stage->getStickLength();
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            const size_t first = stage->enemies.size();
            const int waves = stage->getWaveCount();
            const std::vector<ExpectedStick> expected =
                drawGroup(seed, waves % 2 == 0, c.goal, headX, L, height());
            engine::setRandomSeed(seed);
            stage->createEnemy();
            if (!c.made) {
                EXPECT_EQ(stage->enemies.size(), first) << c.goalOffset;
                // A refused group must not count, or the turns of rising and hanging would move on
                // without a group to show for it.
                EXPECT_EQ(stage->getWaveCount(), waves) << c.goalOffset;
                continue;
            }
            ASSERT_EQ(stage->enemies.size() - first, expected.size());
            std::set<float> xs;
            for (size_t i = first; i < stage->enemies.size(); ++i) {
                const EnemyStage7* stick = stage->enemies[i];
                EXPECT_EQ(stick->getColor(), c.goal ? stage->goalColor : stage->mainColor);
                EXPECT_FLOAT_EQ(stick->getPositionY(), expected[i - first].y);
                EXPECT_FLOAT_EQ(stick->getRotation(), expected[i - first].rotation);
                xs.insert(stick->getPositionX());
            }
            if (c.goal) {
                // All the sticks share one x, 1.25 * 320 = 400 points ahead of the head, so the
                // set holds a single value.
                EXPECT_EQ(xs, (std::set<float>{headX + 1.25f * W})) << seed;
            }
        }
        // Nor does the frame counter bring any group once the score is one short.
        if (!c.made) {
            // Several times the longest possible wait of 110 frames, so a group that was merely
            // late would have shown up.
            for (int frame = 0; frame < 400; ++frame)
                stage->updateEnemy();
            EXPECT_TRUE(stage->enemies.empty());
        }
    }
}

// A hit is possible only while the turning point is less than one stick length beyond the right
// edge, 320 + 93.5 = 413.5 with the camera not moved. At exactly 413.5 even a head on the turning
// point is spared; at 413.4 it is hit.
TEST_F(Stage7LayerTest, ASweepingStickHitsTheHeadOnlyOnceItCanReachIntoTheScreen) {
    // The head has a 2.5 point radius; the stick lies level to the right of its turning point, 9.1 high.
    const struct {
        const char* what;
        float stickX;       // layer x of the turning point, with the camera not moved
        bool fromEdge;      // stickX counts from a stick length beyond the screen's right edge
        float rotation;     // of the stick
        engine::Vec2 head;  // offset of the head from the turning point
        bool hit;
    } cases[] = {
        {"on the turning point", 200.f, false, 0.f, {0.f, 0.f}, true},
        {"along the stick", 200.f, false, 0.f, {60.f, 0.f}, true},
        {"behind the turning point", 200.f, false, 0.f, {-10.f, 0.f}, true},
        {"past the short end", 200.f, false, 0.f, {-20.f, 0.f}, false},
        {"just above the level stick", 200.f, false, 0.f, {40.f, 4.55f + 2.4f}, true},
        {"clear above the level stick", 200.f, false, 0.f, {40.f, 4.55f + 2.6f}, false},
        {"where a turned stick was", 200.f, false, 90.f, {60.f, 0.f}, false},
        {"below a stick turned down", 200.f, false, 90.f, {0.f, -60.f}, true},
        {"above a stick turned back", 200.f, false, -90.f, {0.f, 60.f}, true},
        {"ahead of the screen", 0.f, true, 0.f, {0.f, 0.f}, false},
        {"far ahead of the screen", 500.f, true, 0.f, {0.f, 0.f}, false},
        {"just reaching into the screen", -0.1f, true, 0.f, {0.f, 0.f}, true},
    };
    for (const auto& c : cases) {
        TestStage7* stage = start();
        const float L = stage->getStickLength();
        // The offsets in the table hold only for this length and the head width below. Half the
        // stick's height is 4.55 and the head's radius 2.5, so above a level stick the border is
        // at 7.05: 6.95 hits and 7.15 misses.
        ASSERT_NEAR(L, 93.5f, 1e-3f);
        ASSERT_FLOAT_EQ(stage->player->getBoundingBox().size.width, 5.f);
        const float x = c.fromEdge ? W + L + c.stickX : c.stickX;
        // The frame turns a clockwise stick by one degree: start one degree back.
        ASSERT_NE(addStick(stage, -1, {x, 240.f}, c.rotation - 1.f), nullptr);
        stage->player->setPosition(x + c.head.x, 240.f + c.head.y);
        stage->updateEnemy();
        // Confirms that the stick stood at the angle named in the case when the hit was judged,
        // since updateEnemy turns it in the same call.
        EXPECT_FLOAT_EQ(stage->enemies.front()->getRotation(), c.rotation) << c.what;
        EXPECT_EQ(stage->isGameEnd, c.hit) << c.what;
        EXPECT_EQ(game_->getIsGameOver(), c.hit) << c.what;
        if (c.hit) {
            EXPECT_TRUE(game_->getCanRevive()) << c.what;
        }
    }
}

TEST_F(Stage7LayerTest, HitsAreIgnoredWhileUndead) {
    TestStage7* stage = start();
    ASSERT_NE(addStick(stage, 1, {200.f, 240.f}, 0.f), nullptr);
    // Without this the head, put right on the turning point, would end the game in the next
    // updateEnemy.
    stage->startPlayerUndead();
    stage->player->setPosition(200.f, 240.f);
    stage->updateEnemy();
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(game_->getIsGameOver());
    EXPECT_EQ(stage->enemies.size(), 1u);
}

TEST_F(Stage7LayerTest, AStickGoesOnceWhollyLeftOfTheScreenAndOnePerFrame) {
    const struct {
        float layerX;  // the camera's scroll
        float offset;  // of the stick's x from a stick length left of the screen's left edge
        size_t left;
    } cases[] = {{0.f, 0.5f, 3},   {0.f, 0.f, 3},     {0.f, -0.5f, 2},
                 {-400.f, 0.f, 3}, {-400.f, -1.f, 2}, {-400.f, -2000.f, 2}};
    for (const auto& c : cases) {
        TestStage7* stage = start();
        stage->setPositionX(c.layerX);
        const float x = -c.layerX - stage->getStickLength() + c.offset;
        std::vector<EnemyStage7*> sticks;
        // All three stand at the same place, so one leaving shows the limit of one per frame. At a
        // height of 900 they are far from the head, and no hit can disturb the count.
        for (int i = 0; i < 3; ++i)
            sticks.push_back(addStick(stage, 1, {x, 900.f}, 0.f));
        ASSERT_NE(sticks.back(), nullptr);
        stage->player->setPosition(-c.layerX + 100.f, 100.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), c.left) << c.layerX << " " << c.offset;
        EXPECT_EQ(sticks[0]->getParent() == stage, c.left == 3);
        EXPECT_EQ(stage->enemies.back(), sticks[2]);
    }
}

TEST_F(Stage7LayerTest, ANewSkinTintsEveryStickPlain) {
    expectNewSkinTintsEveryEnemyPlain(start(), 3);
}

TEST_F(Stage7LayerTest, DistanceScoresTheFirstPointAfter267FramesThenEvery120) {
    TestStage7* stage = start();
    // Here the frame work is updatePlayer, and the head is hovered before each call so that it
    // holds its height through all 507 frames. After the first point they come every 120: 267,
    // 387, 507.
    const std::vector<int> pointFrames = distancePointFrames(stage, 507, 0.45f, true, [&] {
        hover(stage, height() / 2);
        stage->updatePlayer();
    });
    EXPECT_EQ(pointFrames, (std::vector<int>{267, 387, 507}));
}

TEST_F(Stage7LayerTest, ReachingTheGoalClearsOnceHalfASecondLater) {
    // The second pass lets the head die during the half second between reaching the goal and the
    // clear. Death then wins: no clear is counted, and a later stageClear is refused.
    for (bool dieInBetween : {false, true}) {
        SCOPED_TRACE(dieInBetween);
        TestStage7* stage = start();
        expectGoalClearsHalfASecondLater(stage, dieInBetween);
        EXPECT_EQ(PrivateUserDefault::getClearCount(kStageId), dieInBetween ? 0 : 1);
        EXPECT_FALSE(stage->stageClear());
        EXPECT_FALSE(stage->gameEnd(false));
        step(40);
        EXPECT_EQ(PrivateUserDefault::getClearCount(kStageId), dieInBetween ? 0 : 1);
        // The clear count is stored outside the scene and would carry over, so the next pass would
        // not start from 0.
        PrivateUserDefault::setClearCount(kStageId, 0);
    }
}

TEST_F(Stage7LayerTest, SticksStopTurningAtADeathAndGoOnAfterTheRevive) {
    TestStage7* stage = start();
    stage->gameStart();
    // Hover in the middle until the first group stands ahead.
    for (int frame = 0; frame < 101; ++frame) {
        hover(stage, height() / 2);
        step(1);
    }
    ASSERT_FALSE(stage->enemies.empty());
    ASSERT_FALSE(stage->isGameEnd);
    // A copy of the list, not of the sticks. Comparing it after the revive shows that the same
    // sticks are still there in the same order, none added or removed.
    const std::deque<EnemyStage7*> sticks = stage->enemies;
    ASSERT_TRUE(stage->gameEnd(false));
    std::vector<float> turned;
    for (const EnemyStage7* stick : sticks)
        turned.push_back(stick->getRotation());
    // The frame counter must stand still along with the rotations while the game is over,
    // otherwise waiting after a death would bring the next group closer.
    const int count = stage->getFrameCount();
    step(10);
    EXPECT_EQ(stage->getFrameCount(), count);
    for (size_t i = 0; i < sticks.size(); ++i)
        EXPECT_FLOAT_EQ(sticks[i]->getRotation(), turned[i]);

    stage->gameRestart();
    // The revive takes 60 frames and play goes on in the few left over. That is enough for the
    // counter and the rotations to have moved, but too short for another group to come.
    step(62);  // the revive takes a second
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(stage->isUndead);
    EXPECT_EQ(stage->enemies, sticks);
    EXPECT_GT(stage->getFrameCount(), count);
    for (size_t i = 0; i < sticks.size(); ++i)
        EXPECT_NE(sticks[i]->getRotation(), turned[i]);
}

}  // namespace
