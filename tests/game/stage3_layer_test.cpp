#include "Game/Layers/Stage3Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/EnemyStage3.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kStageId = 10;
constexpr const char* kEnemyFrame = "main_enemy_stage_2.png";

// Stage 3 with its head, flags and enemies open to the test.
class TestStage3 : public Stage3Layer {
public:
    using Stage3Layer::enemies;
    using Stage3Layer::goalColor;
    using Stage3Layer::isBestLineShown;
    using Stage3Layer::isGameEnd;
    using Stage3Layer::isUndead;
    using Stage3Layer::mainColor;
    using Stage3Layer::player;
    using Stage3Layer::ropeMargin;
    using Stage3Layer::velocityY;
    using Stage3Layer::waveCount;
};

// An enemy as the column rules place it, from the seeded draws in the order they are made.
struct ExpectedEnemy {
    float x;
    float y;  // after parking
    bool parked;
    bool run;
    float pause;
};

int drawInt(int low, int high) {
    return low + static_cast<int>(engine::random32() % static_cast<uint32_t>(high - low + 1));
}

class Stage3LayerTest : public testing_support::StageTestFixture {
protected:
    // A game scene of stage 10 running the test stage in place of its own, with the help card gone.
    TestStage3* start(int clears = 0) {
        PrivateUserDefault::setClearCount(kStageId, clears);
        return startStage<TestStage3>(kStageId);
    }
    static float enemyWidth() {
        engine::Sprite* scratch = engine::Sprite::createWithSpriteFrameName(kEnemyFrame);
        if (!scratch)
            return 0.f;
        scratch->setScale(1.25f);
        return scratch->getBoundingBox().size.width;
    }
    // An enemy of the stage's own kind put where the test wants it.
    static EnemyStage3* addEnemy(TestStage3* stage, const engine::Point& at) {
        EnemyStage3* enemy = EnemyStage3::createType(false);
        if (!enemy)
            return nullptr;
        enemy->setRotation(45.f);
        enemy->setScale(1.25f);
        enemy->setPosition(at);
        stage->addChild(enemy, 101, 101);
        stage->enemies.push_back(enemy);
        return enemy;
    }
    // The column for a seed: spacing r from [rLow, rLow + 1], the top, then per enemy its offset, its run
    // chance and, when it runs, its pause.
    static std::vector<ExpectedEnemy> drawColumn(uint64_t seed, int rLow, int parity, engine::Point head,
                                                 bool goal) {
        engine::setRandomSeed(seed);
        const float w = enemyWidth();
        const float k = std::max(drawInt(rLow, rLow + 1) * 0.5f, 1.75f);  // 1.75 at the densest
        const float top = H - w * drawInt(1, 3) * 0.5f;
        const int n = static_cast<int>(H / (w * k));
        const float halfExtent = w * std::sqrt(2.f) / 2;  // of the box of a square turned 45 degrees
        std::vector<ExpectedEnemy> column;
        for (int j = 0; j < n; ++j) {
            const bool near = j % 2 == (parity == 0 ? 0 : 1);
            const float dx = near ? 2 * w * drawInt(0, 1) : w * drawInt(2, 3);
            const float y = parity == 0 ? w / 2 + j * w * k : top - j * w * k;
            ExpectedEnemy e{goal ? head.x + W : head.x + W + dx, y, false, false, 0.f};
            const bool nearHead = y > head.y - 2 * w && y < head.y + 2 * w;
            e.run = engine::random32() % 100 > (nearHead ? 50u : 80u);
            if (e.run)
                e.pause = 0.25f * drawInt(0, 3);
            if (y + halfExtent > H || y - halfExtent < 0.f) {
                e.parked = true;
                e.y = H + w;
            }
            column.push_back(e);
        }
        return column;
    }
    // Builds one column from the seed; the new enemies.
    static std::vector<EnemyStage3*> buildColumn(TestStage3* stage, uint64_t seed) {
        const size_t first = stage->enemies.size();
        engine::setRandomSeed(seed);
        stage->createEnemy();
        return std::vector<EnemyStage3*>(stage->enemies.begin() + static_cast<long>(first),
                                         stage->enemies.end());
    }
    // A seed whose column (at score 0, even) holds an enemy that runs; its index.
    static uint64_t seedWithRunner(size_t& index) {
        for (uint64_t seed = 1; seed < 200; ++seed) {
            const auto column = drawColumn(seed, 7, 0, {W * 0.25f, H / 2}, false);
            for (size_t i = 0; i < column.size(); ++i) {
                if (column[i].run && !column[i].parked) {
                    index = i;
                    return seed;
                }
            }
        }
        return 0;
    }
};

TEST_F(Stage3LayerTest, AnEnemyKnowsWhetherItRuns) {
    EnemyStage3* enemy = EnemyStage3::createType(false);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->getIsRun());
    enemy->setIsRun(true);
    EXPECT_TRUE(enemy->getIsRun());
    EXPECT_EQ(enemy->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kEnemyFrame));
    EnemyStage3* runner = EnemyStage3::createType(true);
    ASSERT_NE(runner, nullptr);
    EXPECT_TRUE(runner->getIsRun());
}

TEST_F(Stage3LayerTest, StartsWithoutEnemiesAndMeasuresOne) {
    TestStage3* stage = start();
    EXPECT_TRUE(stage->enemies.empty());
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveCount(), 0);
    EXPECT_EQ(stage->getWaveInterval(), 70);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);
    EXPECT_FALSE(stage->getGoalWavePlaced());
    const float w = enemyWidth();
    ASSERT_GT(w, 0.f);
    EXPECT_FLOAT_EQ(stage->getEnemySize(), w);
    EXPECT_FLOAT_EQ(stage->ropeMargin, w / 2);
}

TEST_F(Stage3LayerTest, TheFirstColumnComesInThe71stFrameOfPlayThenEvery71) {
    TestStage3* stage = start();
    stage->gameStart();
    for (int frame = 1; frame <= 70; ++frame) {
        stage->velocityY = 0.f;
        step(1);
        ASSERT_TRUE(stage->enemies.empty()) << frame;
        EXPECT_EQ(stage->getFrameCount(), frame);
    }
    stage->velocityY = 0.f;
    step(1);
    EXPECT_EQ(stage->getFrameCount(), 0);
    EXPECT_EQ(stage->getWaveCount(), 1);
    ASSERT_FALSE(stage->enemies.empty());
    const float headX = stage->player->getPositionX();
    for (const EnemyStage3* enemy : stage->enemies) {
        EXPECT_GE(enemy->getPositionX(), headX + W);
        EXPECT_EQ(enemy->getParent(), stage);
    }
    const size_t firstColumn = stage->enemies.size();
    for (int frame = 1; frame <= 70; ++frame)
        stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), firstColumn);
    stage->updateEnemy();
    EXPECT_GT(stage->enemies.size(), firstColumn);
    EXPECT_EQ(stage->getWaveCount(), 2);
    EXPECT_FALSE(stage->isGameEnd);
}

TEST_F(Stage3LayerTest, ColumnsFollowTheSpacingOfTheScoreAndTheirParity) {
    const struct {
        int score;
        int parity;
        int rLow;  // spacing r is drawn from rLow and rLow + 1, k = r / 2
    } cases[] = {{0, 0, 7},  {0, 1, 5},  {7, 0, 7},  {7, 1, 5},  {8, 0, 6},  {8, 1, 4},
                 {20, 0, 6}, {20, 1, 4}, {21, 0, 5}, {21, 1, 3}, {40, 0, 5}, {40, 1, 3}};
    for (const auto& c : cases) {
        TestStage3* stage = start(2);  // goal 90: no goal column in the way
        scoreUpTo(c.score);
        int parked = 0;
        int runners = 0;
        size_t densest = 0;
        for (uint64_t seed = 1; seed <= 16; ++seed) {
            stage->waveCount = c.parity + 2 * static_cast<int>(seed);
            stage->player->setPosition(100.f + seed, 60.f + 20.f * seed);
            const engine::Point head = stage->player->getPosition();
            const auto expected = drawColumn(seed, c.rLow, c.parity, head, false);
            const auto built = buildColumn(stage, seed);
            ASSERT_EQ(built.size(), expected.size()) << c.score << " seed " << seed;
            densest = std::max(densest, built.size());
            for (size_t i = 0; i < built.size(); ++i) {
                const EnemyStage3* e = built[i];
                EXPECT_FLOAT_EQ(e->getPositionX(), expected[i].x) << c.score << " seed " << seed << " #" << i;
                EXPECT_FLOAT_EQ(e->getPositionY(), expected[i].y) << c.score << " seed " << seed << " #" << i;
                EXPECT_EQ(e->getIsRun(), expected[i].run) << c.score << " seed " << seed << " #" << i;
                EXPECT_EQ(e->getNumberOfRunningActions(), expected[i].run ? 1u : 0u);
                EXPECT_FLOAT_EQ(e->getRotation(), 45.f);
                EXPECT_FLOAT_EQ(e->getScale(), 1.25f);
                EXPECT_EQ(e->getColor(), stage->mainColor);
                EXPECT_EQ(e->getTag(), 101);
                EXPECT_EQ(e->getLocalZOrder(), 101);
                EXPECT_EQ(e->getParent(), stage);
                parked += expected[i].parked ? 1 : 0;
                runners += expected[i].run ? 1 : 0;
            }
            EXPECT_EQ(stage->getWaveCount(), c.parity + 2 * static_cast<int>(seed) + 1);
        }
        // Columns laid from the bottom always park their first enemy, whose box crosses the bottom edge.
        EXPECT_GT(parked, 0) << c.score;
        EXPECT_GT(runners, 0) << c.score;
        // Whole enemies only: at the densest spacing of 1.75 sizes ten fit.
        EXPECT_EQ(densest, static_cast<size_t>(H / (enemyWidth() * std::max(c.rLow * 0.5f, 1.75f))))
            << c.score;
        EXPECT_FALSE(stage->getGoalWavePlaced());
        engine::Director::getInstance()->reset();
    }
}

// What looks like an opening is one: two neighbours of a column either touch or leave the head's 5 points
// and a margin between their tips. Straight columns (the goal column) are where the tips stand closest.
TEST_F(Stage3LayerTest, EveryGapBetweenNeighboursIsClosedOrLetsTheHeadThrough) {
    constexpr float kHead = 5.f;
    constexpr float kMargin = 2.f;
    int straightPairs = 0;
    for (int score : {0, 8, 21, 40}) {
        for (bool goal : {false, true}) {
            for (uint64_t seed = 1; seed <= 8; ++seed) {
                TestStage3* stage = start(goal ? 1 : 2);
                scoreUpTo(goal ? game_->getGoal() - 2 : score);
                stage->waveCount = static_cast<int>(seed);
                const auto built = buildColumn(stage, seed);
                const float extent = enemyWidth() * std::sqrt(2.f);  // tip to tip of a turned enemy
                for (size_t i = 0; i + 1 < built.size(); ++i) {
                    const engine::Point a = built[i]->getPosition();
                    const engine::Point b = built[i + 1]->getPosition();
                    if (a.y > H || b.y > H || a.x != b.x)
                        continue;  // parked above the screen, or offset sideways
                    ++straightPairs;
                    const float gap = std::fabs(a.y - b.y) - extent;
                    EXPECT_TRUE(gap <= 0.f || gap >= kHead + kMargin)
                        << "a " << gap << "-point slit, score " << score << " seed " << seed;
                }
                engine::Director::getInstance()->reset();
            }
        }
    }
    EXPECT_GT(straightPairs, 0);
}

TEST_F(Stage3LayerTest, ARunningEnemySlidesTwoScreensLeftInFourSecondsAfterItsPause) {
    TestStage3* stage = start();
    size_t index = 0;
    const uint64_t seed = seedWithRunner(index);
    ASSERT_NE(seed, 0u);
    const engine::Point head = stage->player->getPosition();
    const auto expected = drawColumn(seed, 7, 0, head, false);
    const auto built = buildColumn(stage, seed);
    ASSERT_GT(built.size(), index);
    const EnemyStage3* runner = built[index];
    const float startX = runner->getPositionX();
    const int pauseFrames = static_cast<int>(std::lround(expected[index].pause * 60));
    step(pauseFrames);
    EXPECT_NEAR(runner->getPositionX(), startX, 0.01f);
    step(120);
    EXPECT_NEAR(runner->getPositionX(), startX - W, 6.f);
    step(125);
    EXPECT_FLOAT_EQ(runner->getPositionX(), startX - 2 * W);
    for (size_t i = 0; i < built.size(); ++i) {
        if (!expected[i].run) {
            EXPECT_FLOAT_EQ(built[i]->getPositionX(), expected[i].x) << i;
        }
    }
}

TEST_F(Stage3LayerTest, TheColumnTwoShortOfTheGoalIsStraightGoalColouredAndTheLast) {
    const struct {
        int shortOfGoal;
        bool goalColumn;
    } cases[] = {{3, false}, {2, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        TestStage3* stage = start();
        scoreUpTo(game_->getGoal() - c.shortOfGoal);
        const engine::Point head = stage->player->getPosition();
        // Scores from 21 on: even columns draw their spacing r from 5 and 6.
        const auto expected = drawColumn(5, 5, 0, head, c.goalColumn);
        const auto built = buildColumn(stage, 5);
        ASSERT_EQ(built.size(), expected.size());
        for (size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(built[i]->getColor(), c.goalColumn ? stage->goalColor : stage->mainColor) << i;
            EXPECT_FLOAT_EQ(built[i]->getPositionX(), expected[i].x) << i;
            EXPECT_EQ(built[i]->getIsRun(), expected[i].run) << i;
            if (c.goalColumn) {
                EXPECT_FLOAT_EQ(built[i]->getPositionX(), head.x + W) << i;
            }
        }
        EXPECT_EQ(stage->getGoalWavePlaced(), c.goalColumn);
        // While the score stays put, no second goal column, and after a goal column none at all.
        const size_t count = stage->enemies.size();
        const int waves = stage->getWaveCount();
        stage->createEnemy();
        if (c.goalColumn) {
            EXPECT_EQ(stage->enemies.size(), count);
            EXPECT_EQ(stage->getWaveCount(), waves);
            for (int frame = 0; frame < 300; ++frame)
                stage->updateEnemy();
            EXPECT_EQ(stage->enemies.size(), count);
        } else {
            ASSERT_GT(stage->enemies.size(), count);
            EXPECT_EQ(stage->enemies[count]->getColor(), stage->mainColor);
        }
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage3LayerTest, TheHitIsACircleAboutTheHeadAgainstTheTurnedEnemy) {
    TestStage3* stage = start();
    const float s = enemyWidth();  // the side of the turned square; its corners lie s / √2 from its centre
    const float corner = s / std::sqrt(2.f);
    // Beside a slanted edge but inside the upright box around the enemy: 0.0657 s from the edge.
    const float beside = 0.4f * s;
    const float besideGap = (2 * beside - corner) / std::sqrt(2.f);
    const struct {
        const char* what;
        engine::Vec2 offset;
        float radius;
        bool hits;
    } cases[] = {
        {"centre on the enemy's centre", {0.f, 0.f}, 0.01f, true},
        {"centre on a corner", {corner, 0.f}, 0.01f, true},
        {"short of the top corner", {0.f, corner + 1.f}, 0.9f, false},
        {"over the top corner", {0.f, corner + 1.f}, 1.1f, true},
        {"short of the left corner", {-corner - 2.f, 0.f}, 1.9f, false},
        {"over the left corner", {-corner - 2.f, 0.f}, 2.1f, true},
        {"in the box, short of the edge", {beside, beside}, besideGap - 0.1f, false},
        {"in the box, over the edge", {beside, beside}, besideGap + 0.1f, true},
        {"zero radius inside", {0.f, 0.f}, 0.f, false},
    };
    const engine::Point centre(500.f, 200.f);
    EnemyStage3* enemy = addEnemy(stage, centre);
    ASSERT_NE(enemy, nullptr);
    for (const auto& c : cases) {
        const engine::Point at(centre.x + c.offset.x, centre.y + c.offset.y);
        EXPECT_EQ(stage->isCircleCollidesSprite(at, c.radius, enemy), c.hits) << c.what;
    }
    EXPECT_TRUE(enemy->getBoundingBox().containsPoint({centre.x + beside, centre.y + beside}));
    EXPECT_FALSE(stage->isCircleCollidesSprite(centre, 10.f, nullptr));

    // An upright enemy: a centre exactly on its edge is a hit for any radius.
    enemy->setRotation(0.f);
    EXPECT_TRUE(stage->isCircleCollidesSprite({centre.x + s / 2, centre.y}, 0.001f, enemy));
    EXPECT_TRUE(stage->isCircleCollidesSprite({centre.x, centre.y - s / 2}, 0.001f, enemy));
}

TEST_F(Stage3LayerTest, OnlyEnemiesLessThanThreeQuartersOfTheHeightRightOfTheLeftEdgeAreTested) {
    const struct {
        float layerX;
        float screenX;  // of the enemy, from the screen's left edge
        bool hit;
    } cases[] = {{0.f, 0.75f * H - 1.f, true},
                 {0.f, 0.75f * H + 1.f, false},
                 {-150.f, 0.75f * H - 1.f, true},
                 {-150.f, 0.75f * H + 1.f, false},
                 {-150.f, 100.f, true}};
    for (const auto& c : cases) {
        TestStage3* stage = start();
        stage->setPositionX(c.layerX);
        const engine::Point at(c.screenX - c.layerX, 200.f);
        EnemyStage3* enemy = addEnemy(stage, at);
        ASSERT_NE(enemy, nullptr);
        EnemyStage3* other = addEnemy(stage, {at.x + 100.f, 400.f});
        ASSERT_NE(other, nullptr);
        stage->player->setPosition(at);
        stage->updateEnemy();
        EXPECT_EQ(stage->isGameEnd, c.hit) << c.layerX << " " << c.screenX;
        EXPECT_EQ(game_->getIsGameOver(), c.hit);
        // A hit pauses every enemy, and a revive stays possible.
        EXPECT_EQ(enemy->isPaused(), c.hit);
        EXPECT_EQ(other->isPaused(), c.hit);
        if (c.hit) {
            EXPECT_TRUE(game_->getCanRevive());
        }
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage3LayerTest, HitsAreIgnoredWhileUndead) {
    TestStage3* stage = start();
    EnemyStage3* enemy = addEnemy(stage, {200.f, 200.f});
    ASSERT_NE(enemy, nullptr);
    stage->startPlayerUndead();
    stage->player->setPosition(enemy->getPosition());
    stage->updateEnemy();
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(game_->getIsGameOver());
    EXPECT_FALSE(enemy->isPaused());
}

TEST_F(Stage3LayerTest, AnEnemyGoesHalfItsSizeBehindTheCameraAndOnePerFrame) {
    const float limit = 0.425f * W + enemyWidth() / 2;
    const struct {
        float behind;  // head x minus the first enemy's x
        size_t left;
    } cases[] = {{limit - 1.f, 3}, {limit, 3}, {limit + 0.5f, 2}, {limit + 1000.f, 2}};
    for (const auto& c : cases) {
        TestStage3* stage = start();
        std::vector<EnemyStage3*> added;
        for (int i = 0; i < 3; ++i) {
            EnemyStage3* enemy = addEnemy(stage, {1000.f, 400.f});
            ASSERT_NE(enemy, nullptr);
            added.push_back(enemy);
        }
        stage->player->setPosition(1000.f + c.behind, 100.f);
        stage->updateEnemy();
        EXPECT_EQ(stage->enemies.size(), c.left) << c.behind;
        EXPECT_EQ(stage->enemies.back(), added[2]);
        if (c.left == 2) {
            EXPECT_EQ(stage->enemies.front(), added[1]);
            const auto& children = stage->getChildren();
            EXPECT_EQ(std::find(children.begin(), children.end(), added[0]), children.end());
        }
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage3LayerTest, DistanceScoresTheFirstPointAfter240FramesThenEvery120) {
    TestStage3* stage = start();
    stage->showBestLine();
    const engine::Node* mark = stage->getChildByTag(200);
    const engine::Node* line = stage->getChildByTag(21);
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(line, nullptr);
    std::vector<int> pointFrames;
    const float headX = stage->player->getPositionX();
    for (int frame = 1; frame <= 480; ++frame) {
        const int before = game_->getScore();
        stage->updateEnemy();
        if (game_->getScore() != before)
            pointFrames.push_back(frame);
        const float missing = 0.75f * W - stage->getScoreDistance();
        const float expected = before < 1 ? headX + missing / 0.5f : headX + missing;
        EXPECT_FLOAT_EQ(mark->getPositionX(), expected) << frame;
        EXPECT_FLOAT_EQ(line->getPositionX(), expected) << frame;
    }
    EXPECT_EQ(pointFrames, (std::vector<int>{240, 360, 480}));
    EXPECT_FALSE(stage->isGameEnd);
}

TEST_F(Stage3LayerTest, DeathPausesTheEnemiesAndTheReviveResumesThem) {
    TestStage3* stage = start();
    size_t index = 0;
    const uint64_t seed = seedWithRunner(index);
    ASSERT_NE(seed, 0u);
    const auto built = buildColumn(stage, seed);
    ASSERT_GT(built.size(), index);
    const EnemyStage3* runner = built[index];
    step(60);  // past any pause: the slide is under way
    const float movingX = runner->getPositionX();
    ASSERT_LT(movingX, built[index]->getPositionX() + 1.f);

    ASSERT_TRUE(stage->gameEnd(false));
    for (const EnemyStage3* e : stage->enemies)
        EXPECT_TRUE(e->isPaused());
    const float stoppedX = runner->getPositionX();
    step(30);
    EXPECT_FLOAT_EQ(runner->getPositionX(), stoppedX);
    // A second end changes nothing.
    EXPECT_FALSE(stage->gameEnd(false));

    stage->timeRestart();
    for (const EnemyStage3* e : stage->enemies)
        EXPECT_FALSE(e->isPaused());
    EXPECT_EQ(stage->getWaveCount(), 1);
    step(30);
    EXPECT_LT(runner->getPositionX(), stoppedX - 10.f);
}

TEST_F(Stage3LayerTest, AClearLeavesTheEnemiesRunning) {
    TestStage3* stage = start();
    size_t index = 0;
    const uint64_t seed = seedWithRunner(index);
    ASSERT_NE(seed, 0u);
    const auto built = buildColumn(stage, seed);
    step(60);
    ASSERT_TRUE(stage->stageClear());
    for (const EnemyStage3* e : stage->enemies)
        EXPECT_FALSE(e->isPaused());
    const float x = built[index]->getPositionX();
    step(30);
    EXPECT_LT(built[index]->getPositionX(), x - 10.f);
    EXPECT_FALSE(stage->stageClear());
    EXPECT_FALSE(stage->gameEnd(false));
}

TEST_F(Stage3LayerTest, ANewSkinTintsEveryEnemyPlain) {
    expectNewSkinTintsEveryEnemyPlain(start(), 3);
}

TEST_F(Stage3LayerTest, ReachingTheGoalClearsOnceHalfASecondLater) {
    for (bool dieInBetween : {false, true}) {
        SCOPED_TRACE(dieInBetween);
        TestStage3* stage = start();
        expectGoalClearsHalfASecondLater(stage, dieInBetween);
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage3LayerTest, WithoutItsPictureTheStageStillRunsWithNoEnemies) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(kEnemyFrame);
    ASSERT_NE(frame, nullptr);
    frame->retain();
    cache->removeSpriteFrameByName(kEnemyFrame);

    EXPECT_EQ(EnemyStage3::createType(false), nullptr);
    TestStage3* stage = start();
    ASSERT_NE(stage, nullptr);
    EXPECT_FLOAT_EQ(stage->getEnemySize(), 0.f);
    for (int frame = 0; frame < 150; ++frame)
        stage->updateEnemy();
    EXPECT_TRUE(stage->enemies.empty());
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(logHas("Stage3Layer: no main_enemy_stage_2.png"));

    cache->addSpriteFrame(frame, kEnemyFrame);
    frame->release();
}

}  // namespace
