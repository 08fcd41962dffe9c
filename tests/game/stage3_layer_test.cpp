// Stage 10's own cases: its enemies are turned, some of them slide, and they hit by a circle about the
// head. The rules it shares with stage 2's columns are in column_stages_test.cpp.
#include "Game/Layers/Stage3Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "Game/GameScene.h"
#include "Game/Layers/EnemyStage3.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/ColumnStageFixture.h"

namespace {

using testing_support::TestStage3;
using testing_support::TurnedColumns;

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr const char* kEnemyFrame = testing_support::kColumnPieceFrame;

class Stage3LayerTest : public testing_support::ColumnStageFixture<TurnedColumns> {
protected:
    static float enemyWidth() { return pieceWidth(); }
    static EnemyStage3* addEnemy(TestStage3* stage, const engine::Point& at) {
        return TurnedColumns::addEnemy(stage, at);
    }
    // A stage whose first column holds a runner on the screen, and that runner's index; null when none of
    // the seeds tried gives one.
    TestStage3* startWithRunner(size_t& index) {
        for (uint64_t seed = 1; seed < 200; ++seed) {
            TestStage3* stage = start();
            if (!stage)
                return nullptr;
            buildColumn(stage, seed);
            for (size_t i = 0; i < stage->enemies.size(); ++i) {
                if (stage->enemies[i]->getIsRun() && stage->enemies[i]->getPositionY() <= H) {
                    index = i;
                    return stage;
                }
            }
            engine::Director::getInstance()->reset();
        }
        return nullptr;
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

TEST_F(Stage3LayerTest, WithoutItsPictureNoEnemyIsMade) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache->getSpriteFrameByName(kEnemyFrame);
    ASSERT_NE(frame, nullptr);
    frame->retain();
    cache->removeSpriteFrameByName(kEnemyFrame);
    EXPECT_EQ(EnemyStage3::createType(false), nullptr);
    EXPECT_EQ(EnemyStage3::createType(true), nullptr);
    EXPECT_TRUE(logHas("EnemyStage3: no main_enemy_stage_2.png"));
    cache->addSpriteFrame(frame, kEnemyFrame);
    frame->release();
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
                const auto built = piecesFrom(stage, buildColumn(stage, seed));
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

// An enemy whose height lies strictly within two sizes of the head's runs 49 times in 100, any other 19 times
// in 100, in the goal column too. Counted over many seeded columns with the head at many heights; the
// margins are wide, and the seeds fixed, so only a wrong rule fails.
TEST_F(Stage3LayerTest, NearTheHeadsHeightHalfTheEnemiesRunElsewhereOneInFive) {
    for (bool goal : {false, true}) {
        SCOPED_TRACE(goal ? "goal columns" : "plain columns");
        TestStage3* stage = start(goal ? 0 : 2);
        scoreUpTo(goal ? game_->getGoal() - 2 : 0);
        const float w = enemyWidth();
        int near = 0;
        int nearRuns = 0;
        int far = 0;
        int farRuns = 0;
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            stage->goalWavePlaced = false;
            stage->waveCount = static_cast<int>(seed);
            const float headY = H * static_cast<float>(seed % 97) / 97.f;
            stage->player->setPositionY(headY);
            for (const EnemyStage3* enemy : piecesFrom(stage, buildColumn(stage, seed))) {
                const float y = enemy->getPositionY();
                if (y > H)
                    continue;  // parked: its height no longer says where it stood
                const bool isNear = y > headY - 2 * w && y < headY + 2 * w;
                ++(isNear ? near : far);
                (isNear ? nearRuns : farRuns) += enemy->getIsRun() ? 1 : 0;
                EXPECT_EQ(enemy->getColor(), goal ? stage->goalColor : stage->mainColor);
            }
        }
        ASSERT_GT(near, 200);
        ASSERT_GT(far, 600);
        EXPECT_NEAR(static_cast<double>(nearRuns) / near, 0.49, 0.1) << nearRuns << " of " << near;
        EXPECT_NEAR(static_cast<double>(farRuns) / far, 0.19, 0.05) << farRuns << " of " << far;
        engine::Director::getInstance()->reset();
    }
}

// The first enemy of a column rising from the bottom is drawn at half a size up, whatever the spacing, so a
// head put exactly two sizes from there shows where the near band ends: an enemy on its edge is not near.
TEST_F(Stage3LayerTest, AnEnemyExactlyTwoSizesFromTheHeadsHeightRunsAsAFarOne) {
    const float w = enemyWidth();
    const struct {
        const char* what;
        float headY;
        double share;  // of first enemies that run
    } cases[] = {{"head two sizes above", w / 2 + 2 * w, 0.19},
                 {"head two sizes below", w / 2 - 2 * w, 0.19},
                 {"head just inside, above", w / 2 + 2 * w - 0.5f, 0.49},
                 {"head just inside, below", w / 2 - 2 * w + 0.5f, 0.49}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestStage3* stage = start(2);
        stage->player->setPositionY(c.headY);
        int runs = 0;
        constexpr int kColumns = 400;
        for (int column = 0; column < kColumns; ++column) {
            stage->waveCount = 2 * column;
            const size_t first = buildColumn(stage, static_cast<uint64_t>(column) + 1);
            ASSERT_LT(first, stage->enemies.size());
            runs += stage->enemies[first]->getIsRun() ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(runs) / kColumns, c.share, 0.08) << runs << " of " << kColumns;
        engine::Director::getInstance()->reset();
    }
}

// A runner waits 0, 0.25, 0.5 or 0.75 s, then slides two screen widths left over 4 s, once; every other
// enemy stands still.
TEST_F(Stage3LayerTest, ARunnerWaitsQuarterSecondsThenSlidesTwoScreensLeftInFourSeconds) {
    TestStage3* stage = start(2);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        stage->waveCount = static_cast<int>(seed);
        stage->player->setPositionY(H * static_cast<float>(seed % 7) / 7.f);
        buildColumn(stage, seed);
    }
    struct Track {
        const EnemyStage3* enemy;
        float startX;
        std::vector<float> x;  // after each frame
    };
    std::vector<Track> tracks;
    for (const EnemyStage3* enemy : stage->enemies)
        tracks.push_back({enemy, enemy->getPositionX(), {}});
    constexpr int kFrames = 45 + 250;
    for (int frame = 0; frame < kFrames; ++frame) {
        step(1);
        for (Track& t : tracks)
            t.x.push_back(t.enemy->getPositionX());
    }
    std::set<int> pauses;
    for (const Track& t : tracks) {
        if (!t.enemy->getIsRun()) {
            EXPECT_EQ(std::count(t.x.begin(), t.x.end(), t.startX), kFrames) << "a still enemy moved";
            continue;
        }
        int still = 0;
        while (still < kFrames && std::fabs(t.x[still] - t.startX) <= 0.01f)
            ++still;
        const int pause = 15 * (still / 15);  // a quarter second is 15 frames
        ASSERT_LE(still - pause, 2) << "a runner set off " << still << " frames after it was made";
        pauses.insert(pause);
        EXPECT_NEAR(t.x[pause + 119], t.startX - W, 6.f) << "halfway through the slide";
        EXPECT_FLOAT_EQ(t.x[pause + 244], t.startX - 2 * W);
        EXPECT_FLOAT_EQ(t.x.back(), t.startX - 2 * W);
        EXPECT_EQ(t.enemy->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(pauses, (std::set<int>{0, 15, 30, 45}));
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

TEST_F(Stage3LayerTest, DeathPausesTheEnemiesAndTheReviveResumesThem) {
    size_t index = 0;
    TestStage3* stage = startWithRunner(index);
    ASSERT_NE(stage, nullptr);
    const auto built = piecesFrom(stage, 0);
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
    size_t index = 0;
    TestStage3* stage = startWithRunner(index);
    ASSERT_NE(stage, nullptr);
    const auto built = piecesFrom(stage, 0);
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

}  // namespace
