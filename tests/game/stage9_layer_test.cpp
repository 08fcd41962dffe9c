/*
 * Runs the obstacle layer inside a real game scene as stage 5 and checks obstacle spawning,
 * scoring, removal, colours and Box2D hits against the head's shadow body. Logic tests call
 * createEnemy() or updateEnemy() directly with the head parked far above, where it can touch
 * nothing. Collision tests call gameStart() and then step whole frames, so that the world, the
 * contacts and the end of the run work together. Obstacles are placed relative to the head's x, so
 * a test positions the head before it makes one. Tests that loop over cases reset the Director
 * before they build the next stage.
 */
#include "Game/Layers/Stage9Layer.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/PhysicsShapeCache.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
// Box2D works in metres and the sprites in points: the 480-point screen height is 15 m in the
// world.
constexpr float kPointsPerMeter = 32.f;
constexpr float kBehind = 0.425f * W + 5.f;  // how far behind the head a sprite's right edge goes
constexpr float kFarAbove = 100000.f;        // a head up here touches nothing

// Stage 5 with its state open to the test, counting the ends of the run it is asked for.
class TestStage9 : public Stage9Layer {
public:
    // Counts the request and passes it on to the base class, whose answer decides whether the run
    // really ends. Keeping requests and accepted ends apart lets the contact tests tell a hit that
    // was refused from one that never came.
    bool gameEnd(bool isFallen) override {
        const bool ended = Stage9Layer::gameEnd(isFallen);
        ++endCalls;
        if (ended)
            ++endsTaken;
        return ended;
    }
    using Stage9Layer::contactListener;
    using Stage9Layer::frameCount;
    using Stage9Layer::goalColor;
    using Stage9Layer::highlightColor;
    using Stage9Layer::highlightOpacity;
    using Stage9Layer::isBestLineShown;
    using Stage9Layer::isGameEnd;
    using Stage9Layer::isUndead;
    using Stage9Layer::mainColor;
    using Stage9Layer::player;
    using Stage9Layer::spawnSide;
    using Stage9Layer::velocityY;
    using Stage9Layer::waveInterval;

    int endCalls = 0;
    int endsTaken = 0;
};

class Stage9LayerTest : public testing_support::StageTestFixture {
protected:
    // The shape cache is shared by the whole process, so it is emptied first and no outline from
    // another test can linger. The outlines are loaded before a test builds its stage; if loading
    // fails, the fatal assertion keeps the test body from running.
    void SetUp() override {
        GameFixture::SetUp();
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
        ASSERT_TRUE(engine::PhysicsShapeCache::getInstance()->addShapesWithFile("main_player_body.plist"));
    }
    void TearDown() override {
        GameFixture::TearDown();
        // The outlines go last, so they are still there while the game itself is torn down.
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
    }

    // A game scene for stage 5 running the test stage in place of its own, with the help card gone.
    TestStage9* start() { return startStage<TestStage9>(5); }
    // The next obstacle comes in this very call of updateEnemy().
    static void spawnNow(TestStage9* stage) {
        // A call that finds the counter already at the interval spawns, sets the counter back to 0
        // and draws the next interval. Setting the two equal therefore skips the wait without
        // changing the spawn path.
        stage->frameCount = stage->waveInterval;
        stage->updateEnemy();
    }
    // Steps one frame with the finger down or up so that the head makes for the height y.
    void flyTowards(TestStage9* stage, float y) {
        // Looks ahead by 15 times the current velocity, so the finger lifts before the head
        // overshoots. With the head at 200, the target at 240 and a velocity of 3, this gives 240
        // - 200 - 45 = -5: the finger goes up although the head is still 40 below.
        const float ahead = y - stage->player->getPositionY() - 15.f * stage->velocityY;
        if (ahead > 0.f)
            stage->touchBegan(engine::Point());
        else
            stage->touchEnded(engine::Point());
        step();
    }
    // Frames through the real loop with the head held at one height, until the stage ends or time is up.
    int flyAt(TestStage9* stage, float y, int frames) {
        // The end is tested before each frame, so the result is the number of frames flown. A run
        // that ends in the very last frame also returns the full count, which is why callers that
        // care check isGameEnd as well.
        for (int i = 0; i < frames; ++i) {
            if (stage->isGameEnd)
                return i;
            flyTowards(stage, y);
        }
        return frames;
    }
    static b2Vec2 meters(const engine::Vec2& p) {
        return b2Vec2(p.x / kPointsPerMeter, p.y / kPointsPerMeter);
    }
};

TEST_F(Stage9LayerTest, StartsWithAnEmptyStillWorldAndTheHeadsHiddenShadow) {
    TestStage9* stage = start();
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveInterval(), 100);
    // The side is drawn at random when the stage is built, so both values are right here; tests
    // that need a certain side set spawnSide themselves.
    EXPECT_TRUE(stage->getSpawnSide() == 0 || stage->getSpawnSide() == 1);
    EXPECT_TRUE(stage->getEnemies().empty());
    EXPECT_TRUE(stage->getEnemyHighlights().empty());
    EXPECT_TRUE(stage->getEnemyBodies().empty());

    b2World* world = stage->getWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetGravity(), b2Vec2(0.f, 0.f));
    EXPECT_TRUE(world->GetAllowSleeping());
    EXPECT_FALSE(world->GetContinuousPhysics());
    // The one body is the head's shadow; obstacle counts further down build on this 1.
    EXPECT_EQ(world->GetBodyCount(), 1);
    ASSERT_NE(stage->getContactListener(), nullptr);
    EXPECT_TRUE(stage->getContactListener()->contacts.empty());

    const PlayerBody* shadow = stage->getPlayerBody();
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->getSprite(), nullptr);
    EXPECT_EQ(shadow->getSprite()->getParent(), stage);
    EXPECT_EQ(shadow->getSprite()->getTag(), 53);
    EXPECT_EQ(shadow->getSprite()->getLocalZOrder(), 53);
    EXPECT_FALSE(shadow->getSprite()->isVisible());
    EXPECT_EQ(shadow->getSprite()->getPosition(), stage->player->getPosition());
    b2Body* body = shadow->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetWorld(), world);
    EXPECT_EQ(body->GetPosition(), meters(stage->player->getPosition()));
    EXPECT_FLOAT_EQ(body->GetAngle(), 0.f);
    // Box2D keeps the user data untouched, so the record can be found again from a body that turns
    // up in a contact.
    EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(shadow));
}

TEST_F(Stage9LayerTest, TheShadowFollowsTheHeadEveryFrame) {
    TestStage9* stage = start();
    stage->gameStart();
    for (int i = 0; i < 20; ++i) {
        flyTowards(stage, H / 2);
        const b2Body* body = stage->getPlayerBody()->getBody();
        EXPECT_FLOAT_EQ(body->GetPosition().x, stage->player->getPositionX() / kPointsPerMeter) << i;
        EXPECT_FLOAT_EQ(body->GetPosition().y, stage->player->getPositionY() / kPointsPerMeter) << i;
    }
    // A turned head turns its shadow the other way, in radians.
    stage->player->setRotation(90.f);
    stage->updatePlayer();
    // 90 degrees on the sprite become about -1.571 radians on the body. updatePlayer() alone
    // carries this over, without a world step.
    EXPECT_NEAR(stage->getPlayerBody()->getBody()->GetAngle(), -b2_pi / 2, 1e-5);
}

// The counter is compared before it is raised, so an interval of 100 means 100 quiet calls and a
// spawn in call 101.
TEST_F(Stage9LayerTest, TheFirstObstacleComesInFrame101ThenEvery100To130Frames) {
    TestStage9* stage = start();
    stage->player->setPositionY(kFarAbove);
    for (int frame = 1; frame <= 100; ++frame)
        stage->updateEnemy();
    EXPECT_TRUE(stage->getEnemies().empty());
    EXPECT_EQ(stage->getFrameCount(), 100);
    stage->updateEnemy();
    ASSERT_EQ(stage->getEnemies().size(), 1u);
    EXPECT_EQ(stage->getFrameCount(), 0);
    const int gap = stage->getWaveInterval();
    // The interval for the next obstacle is drawn in the call that makes the current one, so it
    // can be read right after the spawn.
    EXPECT_TRUE(gap == 110 || gap == 120 || gap == 130) << gap;
    // These calls bring the counter from 0 up to the interval without a spawn. With a gap of 110,
    // the second obstacle comes in call 111.
    for (int frame = 1; frame <= gap; ++frame)
        stage->updateEnemy();
    EXPECT_EQ(stage->getEnemies().size(), 1u);
    stage->updateEnemy();
    EXPECT_EQ(stage->getEnemies().size(), 2u);
}

TEST_F(Stage9LayerTest, TheGapToTheNextObstacleShrinksWithTheScore) {
    // The scores sit on both sides of each change: 7 and 8, where the lower bound drops, and 20
    // and 21, where the upper one does. 29 is the last score below the goal of 30 that holds with
    // no clears.
    const struct {
        int score;
        int low;
        int high;
    } cases[] = {{0, 110, 130}, {7, 110, 130}, {8, 100, 130}, {20, 100, 130}, {21, 100, 120}, {29, 100, 120}};
    for (const auto& c : cases) {
        TestStage9* stage = start();
        stage->player->setPositionY(kFarAbove);
        scoreUpTo(c.score);
        std::set<int> gaps;
        // Sixty draws make it very likely that both ends of the range turn up. The head moves 60
        // points in all while each obstacle is made 400 ahead of it, so none is passed and the
        // score stays that of the case.
        for (int i = 0; i < 60; ++i) {
            spawnNow(stage);
            gaps.insert(stage->getWaveInterval());
            // Leave them behind so they do not pile up.
            stage->player->setPositionX(stage->player->getPositionX() + 1.f);
        }
        // The set is sorted, so its first and last entries are the shortest and longest gap seen.
        EXPECT_EQ(*gaps.begin(), c.low) << c.score;
        EXPECT_EQ(*gaps.rbegin(), c.high) << c.score;
        for (int g : gaps)
            EXPECT_EQ(g % 10, 0) << c.score;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage9LayerTest, ObstaclesHangFromTheTopOrStandOnTheBottom) {
    // Just the parity of the side counts: even hangs and odd stands, as 4 and 7 show beside 0 and
    // 1. The anchor is the edge the obstacle grows from, and that edge lies 10 points outside the
    // screen, at 490 or -10.
    const struct {
        int side;
        bool hanging;
        engine::Vec2 anchor;
        float y;
        const char* shape;
    } cases[] = {{0, true, {0.5f, 1.f}, H + 10.f, "main_enemy_stage_5_2"},
                 {1, false, {0.5f, 0.f}, -10.f, "main_enemy_stage_5_1"},
                 {4, true, {0.5f, 1.f}, H + 10.f, "main_enemy_stage_5_2"},
                 {7, false, {0.5f, 0.f}, -10.f, "main_enemy_stage_5_1"}};
    for (const auto& c : cases) {
        TestStage9* stage = start();
        stage->spawnSide = c.side;
        stage->player->setPosition(500.f, kFarAbove);
        stage->createEnemy();
        // The side is a running counter that goes up by one with each obstacle and is not wrapped
        // back to 0 or 1.
        EXPECT_EQ(stage->spawnSide, c.side + 1);
        ASSERT_EQ(stage->getEnemies().size(), 1u);
        const engine::Sprite* enemy = stage->getEnemies().front();
        // Both kinds share one picture, which is flipped for the hanging one, while the outline in
        // the world has its own shape name for each side.
        EXPECT_EQ(enemy->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("main_enemy_stage_5_1.png"));
        EXPECT_EQ(enemy->getTag(), 102);
        EXPECT_EQ(enemy->getLocalZOrder(), 102);
        EXPECT_EQ(enemy->getColor(), stage->mainColor);
        EXPECT_EQ(enemy->isFlippedY(), c.hanging) << c.side;
        EXPECT_EQ(enemy->getAnchorPoint(), c.anchor) << c.side;
        // A new obstacle stands 1.25 screen widths ahead of the head: 500 + 400 = 900.
        EXPECT_EQ(enemy->getPosition(), engine::Vec2(500.f + 1.25f * W, c.y)) << c.side;

        ASSERT_EQ(stage->getEnemyBodies().size(), 1u);
        const EnemyBody* record = stage->getEnemyBodies().front().get();
        EXPECT_EQ(record->getShapeName(), c.shape);
        EXPECT_FALSE(record->getIsAddedScore());
        const engine::Sprite* bodySprite = record->getSprite();
        ASSERT_NE(bodySprite, nullptr);
        EXPECT_EQ(bodySprite->getParent(), stage);
        EXPECT_EQ(bodySprite->getTag(), 101);
        EXPECT_EQ(bodySprite->getLocalZOrder(), 101);
        EXPECT_EQ(bodySprite->getColor(), engine::Color3B::WHITE);
        EXPECT_EQ(bodySprite->getAnchorPoint(), c.anchor) << c.side;
        EXPECT_EQ(bodySprite->getPosition(), enemy->getPosition());
        // The untinted picture below covers the coloured one exactly.
        EXPECT_EQ(bodySprite->getBoundingBox().origin, enemy->getBoundingBox().origin) << c.side;
        b2Body* body = record->getBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_staticBody);
        // The body sits at the sprite's anchor point, not at the middle of the picture. For a
        // hanging obstacle, (900, 490) becomes (28.125, 15.3125) metres.
        EXPECT_EQ(body->GetPosition(), meters(enemy->getPosition()));
        EXPECT_FLOAT_EQ(body->GetAngle(), 0.f);
        EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(record));
        EXPECT_EQ(stage->getWorld()->GetBodyCount(), 2);

        ASSERT_EQ(stage->getEnemyHighlights().size(), 1u);
        const engine::Sprite* highlight = stage->getEnemyHighlights().front();
        EXPECT_EQ(highlight->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                                                   "main_enemy_highlight_stage_5.png"));
        EXPECT_EQ(highlight->getTag(), 10);
        EXPECT_EQ(highlight->getLocalZOrder(), 10);
        EXPECT_EQ(highlight->getColor(), stage->highlightColor);
        EXPECT_EQ(highlight->getOpacity(), stage->highlightOpacity);
        EXPECT_EQ(highlight->getAnchorPoint(), c.anchor);
        EXPECT_EQ(highlight->getPosition(), enemy->getPosition());
        EXPECT_EQ(highlight->isFlippedY(), c.hanging);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage9LayerTest, TheFirstSideIsDrawnAndTheSidesThenAlternate) {
    std::set<bool> firstSides;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        // The seed has to be set before start(), because the first side is drawn while the stage
        // is being built. Fixed seeds make the outcome the same in each run.
        engine::setRandomSeed(seed);
        TestStage9* stage = start();
        stage->player->setPositionY(kFarAbove);
        for (int i = 0; i < 6; ++i)
            stage->createEnemy();
        const auto& enemies = stage->getEnemies();
        firstSides.insert(enemies[0]->isFlippedY());
        for (size_t i = 1; i < enemies.size(); ++i)
            EXPECT_NE(enemies[i]->isFlippedY(), enemies[i - 1]->isFlippedY()) << seed << " " << i;
        engine::Director::getInstance()->reset();
    }
    // Both first sides must have come up among the seeds; a first side that never varied would
    // leave one entry.
    EXPECT_EQ(firstSides.size(), 2u);
}

TEST_F(Stage9LayerTest, ObstaclesMadeFromTwoPointsShortOfTheGoalTakeTheGoalColour) {
    // The goal is 30 times one more than the clears, so the colour changes at 28 without clears
    // and at 58 after one. The pair {1, 28} shows that the limit follows the goal and is not a
    // fixed score.
    const struct {
        int clears;
        int score;
        bool goalColoured;
    } cases[] = {{0, 0, false},  {0, 27, false}, {0, 28, true}, {0, 29, true},
                 {1, 28, false}, {1, 57, false}, {1, 58, true}};
    for (const auto& c : cases) {
        // The clear count is stored before the scene is built, so that the goal checked below
        // already reflects it.
        PrivateUserDefault::setClearCount(5, c.clears);
        TestStage9* stage = start();
        ASSERT_EQ(game_->getGoal(), 30 * (c.clears + 1));
        stage->player->setPositionY(kFarAbove);
        scoreUpTo(c.score);
        stage->createEnemy();
        EXPECT_EQ(stage->getEnemies().back()->getColor(),
                  c.goalColoured ? stage->goalColor : stage->mainColor)
            << c.clears << " " << c.score;
        // The highlight and the body's picture keep their own looks.
        EXPECT_EQ(stage->getEnemyHighlights().back()->getColor(), stage->highlightColor);
        EXPECT_EQ(stage->getEnemyBodies().back()->getSprite()->getColor(), engine::Color3B::WHITE);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage9LayerTest, AnObstacleScoresOnceWhenTheHeadIsPastItsMiddle) {
    TestStage9* stage = start();
    stage->player->setPosition(0.f, kFarAbove);
    stage->createEnemy();
    const float x = stage->getEnemyBodies().front()->getSprite()->getPositionX();
    // The head has to be strictly past the middle: level with it scores nothing, half a point
    // further scores one. The later positions stay at 1 because the record remembers that it has
    // been counted.
    const struct {
        float headX;
        int score;
    } path[] = {{x - 10.f, 0}, {x, 0}, {x + 0.5f, 1}, {x + 2.f, 1}, {x + 50.f, 1}};
    for (const auto& p : path) {
        stage->player->setPositionX(p.headX);
        stage->updateEnemy();
        EXPECT_EQ(game_->getScore(), p.score) << p.headX;
        EXPECT_EQ(stage->getEnemyBodies().front()->getIsAddedScore(), p.score == 1) << p.headX;
    }
}

TEST_F(Stage9LayerTest, ObstaclesGoWellBehindTheHeadOneRecordAFrame) {
    TestStage9* stage = start();
    stage->player->setPositionY(kFarAbove);
    for (float headX : {0.f, 100.f, 200.f}) {
        stage->player->setPositionX(headX);
        stage->createEnemy();  // at 400, 500 and 600
    }
    // All three obstacles are equally wide, so the right edge of the first one is enough to place
    // the head for the whole test.
    const float right = stage->getEnemies().front()->getBoundingBox().getMaxX();
    b2World* world = stage->getWorld();
    // The head's shadow and three obstacles.
    ASSERT_EQ(world->GetBodyCount(), 4);

    // Just short of the distance: nothing goes, the two passed score.
    stage->player->setPositionX(right + kBehind);
    // Makes sure that the head has not reached the third obstacle's middle at 600. Otherwise the
    // score below would be 3 instead of 2.
    ASSERT_LT(stage->player->getPositionX(), 600.f);
    stage->updateEnemy();
    EXPECT_EQ(stage->getEnemies().size(), 3u);
    EXPECT_EQ(stage->getEnemyBodies().size(), 3u);
    EXPECT_EQ(game_->getScore(), 2);

    // Far beyond all three: each frame takes one sprite, one highlight and one record with its body, and the
    // loop over the records stops there, so the last one scores only in its own frame.
    stage->player->setPositionX(right + 10000.f);
    // The first two records were counted before they go. The third is reached in frame 3, where
    // one pass both scores it and takes it away.
    const int scores[] = {2, 2, 3};
    for (int frame = 1; frame <= 3; ++frame) {
        stage->updateEnemy();
        EXPECT_EQ(stage->getEnemies().size(), 3u - frame) << frame;
        EXPECT_EQ(stage->getEnemyHighlights().size(), 3u - frame) << frame;
        EXPECT_EQ(stage->getEnemyBodies().size(), 3u - frame) << frame;
        EXPECT_EQ(world->GetBodyCount(), 4 - frame) << frame;
        EXPECT_EQ(game_->getScore(), scores[frame - 1]) << frame;
    }
    // Only the head's sprite, its shadow and the rope remain of what the stage added.
    EXPECT_EQ(stage->getChildByTag(102), nullptr);
    EXPECT_EQ(stage->getChildByTag(101), nullptr);
    EXPECT_EQ(stage->getChildByTag(10), nullptr);
    EXPECT_NE(stage->getChildByTag(53), nullptr);
}

TEST_F(Stage9LayerTest, TheBestMarkStandsAtTheFirstObstacleInSightOrStaysPut) {
    TestStage9* stage = start();
    stage->showBestLine();
    stage->player->setPosition(0.f, kFarAbove);
    stage->createEnemy();
    stage->player->setPositionX(200.f);
    stage->createEnemy();
    const float first = stage->getEnemies()[0]->getPositionX();   // 400
    const float second = stage->getEnemies()[1]->getPositionX();  // 600
    const engine::Node* mark = stage->getChildByTag(200);
    const engine::Node* line = stage->getChildByTag(21);
    // In sight means from the head's own x up to 0.75 screen widths ahead, both ends included.
    // With the first obstacle at 400, a head at 159 sees up to 399 and misses it, while a head at
    // 160 sees up to 400 and finds it. A negative markX stands for no movement.
    const struct {
        float headX;
        float markX;
    } cases[] = {
        {first - 0.75f * W - 1.f, -1.f},  // none in sight yet: the mark stays where it was
        {first - 0.75f * W, first},       // the far end counts
        {first, first},                   // and so does the head's own x
        {first + 1.f, second},
        {second + 1.f, second},  // none ahead any more: it stays
    };
    float lastMark = mark->getPositionX();
    float lastLine = line->getPositionX();
    for (const auto& c : cases) {
        stage->player->setPositionX(c.headX);
        stage->updateEnemy();
        EXPECT_FLOAT_EQ(mark->getPositionX(), c.markX < 0.f ? lastMark : c.markX) << c.headX;
        EXPECT_FLOAT_EQ(line->getPositionX(), c.markX < 0.f ? lastLine : c.markX) << c.headX;
        // Remembered after each case, so that a later case without an obstacle in sight is
        // compared with where the marks really stood.
        lastMark = mark->getPositionX();
        lastLine = line->getPositionX();
    }
}

TEST_F(Stage9LayerTest, HiddenBestMarksDoNotMove) {
    TestStage9* stage = start();
    stage->player->setPosition(0.f, kFarAbove);
    stage->createEnemy();
    const float before = stage->getChildByTag(200)->getPositionX();
    // Ten points short of the obstacle is well within sight, so a shown mark would jump to it;
    // here showBestLine() was not called.
    stage->player->setPositionX(stage->getEnemies()[0]->getPositionX() - 10.f);
    stage->updateEnemy();
    EXPECT_FLOAT_EQ(stage->getChildByTag(200)->getPositionX(), before);
}

TEST_F(Stage9LayerTest, FlyingIntoAnObstaclesOutlineEndsTheRunWithAReviveOpen) {
    // Long enough for a body only ever moved by its transform to have fallen asleep.
    TestStage9* stage = start();
    stage->gameStart();
    // Frame 101 brings the first obstacle, still 400 points ahead, so the head cannot have hit it
    // yet.
    ASSERT_EQ(flyAt(stage, H / 2, 101), 101);
    ASSERT_EQ(stage->getEnemies().size(), 1u);
    const engine::Sprite* enemy = stage->getEnemies().front();
    // 60 points in from the edge the obstacle grows from: y 420 for a hanging one, 60 for a
    // standing one.
    const float inside = enemy->isFlippedY() ? H - 60.f : 60.f;
    flyAt(stage, inside, 400);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_EQ(stage->endsTaken, 1);
    EXPECT_TRUE(game_->getIsGameOver());
    EXPECT_TRUE(game_->getCanRevive());
    EXPECT_FALSE(stage->getContactListener()->contacts.empty());
    // It ended on the outline, not on the picture's box alone.
    EXPECT_TRUE(stage->player->getBoundingBox().intersectsRect(enemy->getBoundingBox()));
    // The outline is met before the head gets past the middle, so the obstacle has not been
    // counted.
    EXPECT_EQ(game_->getScore(), 0);
}

TEST_F(Stage9LayerTest, GoingRoundAnObstacleScoresItAndTouchesNothing) {
    TestStage9* stage = start();
    stage->gameStart();
    ASSERT_EQ(flyAt(stage, H / 2, 101), 101);
    const engine::Sprite* enemy = stage->getEnemies().front();
    // Under a hanging one, over a standing one.
    const float clear = enemy->isFlippedY() ? 80.f : H - 80.f;
    const float beyond = enemy->getBoundingBox().getMaxX() + 20.f;
    // The frame limit keeps the loop from running forever if the head stops on the way; the checks
    // below then fail instead.
    int frames = 0;
    while (stage->player->getPositionX() < beyond && frames++ < 600)
        flyTowards(stage, clear);
    EXPECT_FALSE(stage->isGameEnd);
    // Not even a refused request came, which says more than isGameEnd being false.
    EXPECT_EQ(stage->endCalls, 0);
    EXPECT_EQ(game_->getScore(), 1);
    EXPECT_TRUE(stage->getContactListener()->contacts.empty());
}

TEST_F(Stage9LayerTest, InsideThePicturesBoxButOutsideTheOutlineIsNoHit) {
    TestStage9* stage = start();
    // An obstacle is made 400 points ahead of the head, so a head at x 0 puts it at exactly 400.
    // The height keeps the head clear until it is moved into place.
    stage->player->setPosition(400.f - 1.25f * W, kFarAbove);
    stage->spawnSide = 1;
    stage->createEnemy();  // standing, bottom centre at (400, -10), tapering to a point 290 up
    // At 260 of the 290 points the shape has nearly tapered to its tip, so 30 points to the side
    // is outside the outline but still inside the rectangular picture.
    stage->player->setPosition(400.f + 30.f, -10.f + 260.f);
    // Without this overlap, the missing hit below would prove nothing about the outline.
    ASSERT_TRUE(stage->player->getBoundingBox().intersectsRect(stage->getEnemies()[0]->getBoundingBox()));
    stage->velocityY = 0.f;
    stage->gameStart();
    step(3);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_EQ(stage->endCalls, 0);
    EXPECT_TRUE(stage->getContactListener()->contacts.empty());
}

TEST_F(Stage9LayerTest, SeveralContactsInOneFrameEndTheRunOnce) {
    TestStage9* stage = start();
    stage->player->setPosition(400.f - 1.25f * W, kFarAbove);
    stage->spawnSide = 1;
    stage->createEnemy();  // standing, bottom centre at (400, -10)
    // Across the seam of two of the outline's pieces, 48 points up the shape.
    stage->player->setPosition(400.f, -10.f + 48.f);
    stage->velocityY = 0.f;
    stage->gameStart();
    step(2);
    ASSERT_TRUE(stage->isGameEnd);
    EXPECT_GE(stage->getContactListener()->contacts.size(), 2u);
    // The stage asks once for each contact, even after the first has ended the run, and does not
    // ask again in the following frame, or the requests would outnumber the contacts.
    EXPECT_EQ(stage->endCalls, static_cast<int>(stage->getContactListener()->contacts.size()));
    EXPECT_EQ(stage->endsTaken, 1);
}

TEST_F(Stage9LayerTest, AfterAReviveTheLingeringContactIsIgnoredWhileUndead) {
    TestStage9* stage = start();
    stage->player->setPosition(400.f - 1.25f * W, kFarAbove);
    stage->spawnSide = 1;
    stage->createEnemy();
    stage->player->setPosition(400.f, 100.f);
    stage->velocityY = 0.f;
    stage->gameStart();
    step(2);
    ASSERT_TRUE(stage->isGameEnd);
    // Kept to show below that the shadow does not move while the run is over.
    const b2Vec2 shadowAtDeath = stage->getPlayerBody()->getBody()->GetPosition();
    step(30);
    // Dead: the world is no longer stepped and the shadow stays where the head died.
    EXPECT_EQ(stage->getPlayerBody()->getBody()->GetPosition(), shadowAtDeath);

    stage->gameRestart();
    step(62);  // the revive animation, then the run again
    ASSERT_TRUE(stage->isUndead);
    ASSERT_FALSE(stage->isGameEnd);
    const int callsBefore = stage->endCalls;
    step(5);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(stage->getContactListener()->contacts.empty());
    // The head revives inside the obstacle, so the contact never went away and the stage goes on
    // asking for the end. Being undead makes the base class refuse, which leaves endsTaken at the
    // one real death.
    EXPECT_GT(stage->endCalls, callsBefore);
    EXPECT_EQ(stage->endsTaken, 1);
}

TEST_F(Stage9LayerTest, ReachingTheGoalClearsHalfASecondLater) {
    TestStage9* stage = start();
    stage->gameStart();
    scoreUpTo(game_->getGoal());
    // Half a second is 30 frames at 60 a second. The checks at 29 and 32 frames bracket it with a
    // little room for rounding, and both lie before the first obstacle in frame 101.
    flyAt(stage, H / 2, 29);
    EXPECT_FALSE(game_->getIsSuccess());
    EXPECT_FALSE(stage->isGameEnd);
    flyAt(stage, H / 2, 3);
    EXPECT_TRUE(game_->getIsSuccess());
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_EQ(PrivateUserDefault::getClearCount(5), 1);
}

TEST_F(Stage9LayerTest, ANewSkinRepaintsObstaclesAndHighlights) {
    TestStage9* stage = start();
    stage->player->setPositionY(kFarAbove);
    stage->createEnemy();
    // Two short of the goal of 30, so the second obstacle takes the goal colour while the first
    // stays plain. The new skin must paint both in its main colour.
    scoreUpTo(28);
    stage->createEnemy();
    ASSERT_EQ(stage->getEnemies().back()->getColor(), stage->goalColor);
    stage->replaceSkin(4);
    const SkinTable::Skin& skin = SkinTable::skin(4);
    for (const engine::Sprite* enemy : stage->getEnemies())
        EXPECT_EQ(enemy->getColor(), skin.mainColor);
    for (const engine::Sprite* highlight : stage->getEnemyHighlights()) {
        EXPECT_EQ(highlight->getColor(), skin.highlightColor);
        EXPECT_EQ(highlight->getOpacity(), skin.highlightOpacity);
    }
    EXPECT_EQ(stage->player->getColor(), skin.mainColor);
}

TEST_F(Stage9LayerTest, OnItsOwnTheStageBuildsAndFreesItsWorldCleanly) {
    Stage9Layer* stage = Stage9Layer::create();
    ASSERT_NE(stage, nullptr);
    // Holds the stage beyond the draining of the pool below, so the final release() is what
    // destroys it, together with its world and the bodies of the three obstacles.
    stage->retain();
    for (int i = 0; i < 3; ++i)
        stage->createEnemy();
    EXPECT_EQ(stage->getEnemies().size(), 3u);
    // No game scene: plain colour, nothing scored, nothing cleared.
    for (int i = 0; i < 5; ++i)
        stage->update(1.f / 60.f);
    EXPECT_EQ(stage->getEnemies().front()->getColor(), SkinTable::skin(0).mainColor);
    engine::AutoreleasePool::getInstance().drain();
    stage->release();
}

}  // namespace
