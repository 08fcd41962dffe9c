#include "Game/Layers/Stage4Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "App/CommonFunction.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/StageTestFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kStageId = 4;
constexpr float kRemoval = 0.425f * W - 5.f;
constexpr float kFarAway = 100000.f;  // a head up here is over no block
constexpr int kPilotFrames = 1100;    // seven points

// Stage 4 with its head, flags and road open to the test.
class TestStage4 : public Stage4Layer {
public:
    using Stage4Layer::diePos;
    using Stage4Layer::isGameEnd;
    using Stage4Layer::isUndead;
    using Stage4Layer::lastRoadType;
    using Stage4Layer::mainColor;
    using Stage4Layer::player;
    using Stage4Layer::roadGoesDown;
    using Stage4Layer::subColor;
    using Stage4Layer::velocityY;
};

// The class of a block, read back from its vertical scale.
int classOf(const engine::Sprite* block) {
    return static_cast<int>(std::lround(block->getScaleY() * 9.f - 0.25f));
}

class Stage4LayerTest : public testing_support::StageTestFixture {
protected:
    // A game scene of stage 4 running the test stage in place of its own, with the help card gone.
    TestStage4* start() { return startStage<TestStage4>(kStageId); }
};

TEST_F(Stage4LayerTest, OpensWithFiveBlocksSteppingDownFromTheFullHeight) {
    TestStage4* stage = start();
    const float w = stage->getRoadWidth();
    EXPECT_FLOAT_EQ(w, 96.f * 1.25f);

    const struct {
        int type;
        float scaleX;
    } opening[] = {{9, 3.75f}, {7, 2.5f}, {5, 2.5f}, {3, 1.25f}, {1, 1.25f}};
    const auto& roads = stage->getRoads();
    ASSERT_EQ(roads.size(), 5u);
    float nextX = 0.f;
    for (size_t i = 0; i < roads.size(); ++i) {
        const engine::Sprite* block = roads[i];
        EXPECT_EQ(classOf(block), opening[i].type) << i;
        EXPECT_FLOAT_EQ(block->getScaleY(), (opening[i].type + 0.25f) / 9.f) << i;
        EXPECT_FLOAT_EQ(block->getScaleX(), opening[i].scaleX) << i;
        // Centred one narrow half-width past the last edge, whatever its own width.
        EXPECT_FLOAT_EQ(block->getPositionX(), nextX + w / 2) << i;
        EXPECT_FLOAT_EQ(block->getPositionY(), H / 2) << i;
        EXPECT_EQ(block->getTag(), Stage4Layer::kTagRoad);
        EXPECT_EQ(block->getLocalZOrder(), Stage4Layer::kTagRoad);
        EXPECT_EQ(block->getColor(), SkinTable::skin(0).subColor) << i;
        nextX = block->getBoundingBox().getMaxX() - 1.f;
    }
    EXPECT_FLOAT_EQ(stage->getNextRoadX(), nextX);
    EXPECT_EQ(stage->getLastRoad(), roads.back());
    EXPECT_EQ(stage->getLastRoadType(), 1);
    EXPECT_FALSE(stage->getRoadGoesDown());
    EXPECT_FLOAT_EQ(stage->getRoadTopLimit(), roads[0]->getBoundingBox().getMaxY());
    EXPECT_FLOAT_EQ(stage->getRoadBottomLimit(), roads[1]->getBoundingBox().getMinY());
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);

    // The wide opening blocks reach back over their left neighbour; the head starts on the first.
    EXPECT_LT(roads[1]->getBoundingBox().getMinX(), roads[0]->getBoundingBox().getMaxX() - 1.f);
    EXPECT_TRUE(stage->player->getBoundingBox().intersectsRect(roads[0]->getBoundingBox()));
    EXPECT_GT(roads.back()->getBoundingBox().getMaxX(), W);
}

TEST_F(Stage4LayerTest, MarkerBandStandsBehindTheRoadFarDownTheCourse) {
    TestStage4* stage = start();
    auto* band = dynamic_cast<engine::LayerColor*>(stage->getChildByTag(Stage4Layer::kTagMarkerBand));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getLocalZOrder(), 0);
    EXPECT_LT(band->getLocalZOrder(), stage->getRoads().front()->getLocalZOrder());
    EXPECT_FLOAT_EQ(band->getPositionX(), 24.275f * W);
    EXPECT_FLOAT_EQ(band->getPositionY(), 0.f);
    EXPECT_FLOAT_EQ(band->getContentSize().width, 0.125f * W);
    EXPECT_FLOAT_EQ(band->getContentSize().height, H);
    EXPECT_EQ(band->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(band->getOpacity(), 255);

    // Over the band with no block near, the head is off the road: the band is no road.
    stage->player->setPosition(band->getPositionX() + 10.f, H / 2);
    stage->updateRoad();
    EXPECT_TRUE(stage->isGameEnd);
}

// Each later block drawn from the seeded source as the road rules lay it: the class by the score (narrow
// after a tall block), then for a tall block the rise-or-hang draw, turned round at the limits.
TEST_F(Stage4LayerTest, LaterBlocksFollowTheScoreAndTheBlockBefore) {
    const struct {
        int score;
        int low;
        int high;
    } cases[] = {{0, 1, 3}, {7, 1, 3}, {8, 1, 4}, {20, 1, 4}, {21, 1, 5}, {45, 1, 5}};
    for (const auto& c : cases) {
        TestStage4* stage = start();
        scoreUpTo(c.score);
        const float w = stage->getRoadWidth();
        std::set<int> classes;
        int rises = 0;
        int hangs = 0;
        int turnedAtTop = 0;
        int turnedAtBottom = 0;
        for (uint64_t seed = 1; seed <= 400; ++seed) {
            const engine::Sprite* last = stage->getLastRoad();
            const int lastType = stage->getLastRoadType();
            const bool goesDown = stage->getRoadGoesDown();
            const engine::Rect lastBox = last->getBoundingBox();
            const float nextX = stage->getNextRoadX();

            engine::setRandomSeed(seed);
            int t = CommonFunction::getRandInt(c.low, c.high);
            if (lastType != 1)
                t = 1;
            const bool riseDrawn = t > 1 && engine::random32() % 100 < 61;

            engine::setRandomSeed(seed);
            stage->createRoad(0, 0.f, false);
            const engine::Sprite* block = stage->getRoads().back();
            ASSERT_EQ(stage->getLastRoad(), block);
            ASSERT_EQ(classOf(block), t) << c.score << " seed " << seed;
            EXPECT_EQ(stage->getLastRoadType(), t);
            classes.insert(t);

            const float h = block->getBoundingBox().size.height;
            const float onBottom = lastBox.getMinY() + h / 2;
            const float fromTop = lastBox.getMaxY() - h / 2;
            EXPECT_FLOAT_EQ(block->getScaleX(), 1.25f);
            EXPECT_FLOAT_EQ(block->getPositionX(), nextX + w / 2);
            EXPECT_FLOAT_EQ(stage->getNextRoadX(), block->getBoundingBox().getMaxX() - 1.f);
            EXPECT_EQ(block->getColor(), stage->subColor);

            if (t == 1) {
                EXPECT_FLOAT_EQ(block->getPositionY(), goesDown ? onBottom : fromTop);
                EXPECT_EQ(stage->getRoadGoesDown(), goesDown);
                continue;
            }
            bool rise = riseDrawn;
            const float top = (rise ? onBottom : fromTop) + h / 2;
            const float bottom = (rise ? onBottom : fromTop) - h / 2;
            if (top > stage->getRoadTopLimit()) {
                turnedAtTop += rise ? 1 : 0;
                rise = false;
            } else if (bottom < stage->getRoadBottomLimit()) {
                turnedAtBottom += rise ? 0 : 1;
                rise = true;
            }
            (rise ? rises : hangs)++;
            EXPECT_FLOAT_EQ(block->getPositionY(), rise ? onBottom : fromTop) << c.score << " seed " << seed;
            EXPECT_EQ(stage->getRoadGoesDown(), !rise);
        }
        EXPECT_EQ(*classes.begin(), c.low) << c.score;
        EXPECT_EQ(*classes.rbegin(), c.high) << c.score;
        EXPECT_GT(rises, 0) << c.score;
        EXPECT_GT(hangs, 0) << c.score;
        if (c.score >= 21) {
            EXPECT_GT(turnedAtTop + turnedAtBottom, 0) << "the limits never turned a block at " << c.score;
        }
        EXPECT_EQ(game_->getScore(), c.score) << "laying blocks scores nothing";
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage4LayerTest, FirstBlockAfterTheOpeningHasAnyClass) {
    std::set<int> classes;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        TestStage4* stage = start();
        engine::setRandomSeed(seed);
        stage->createRoad(0, 0.f, false);
        classes.insert(classOf(stage->getRoads().back()));
        engine::Director::getInstance()->reset();
    }
    EXPECT_EQ(classes, (std::set<int>{1, 2, 3}));
}

// The limits turn a tall block round: high up it must hang from its neighbour's top, low down it must rise
// from its neighbour's bottom, whatever the rise-or-hang draw said.
TEST_F(Stage4LayerTest, TallBlocksTurnRoundAtTheLimits) {
    const struct {
        const char* where;
        bool high;
    } cases[] = {{"near the top", true}, {"near the bottom", false}};
    for (const auto& c : cases) {
        int tall = 0;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            TestStage4* stage = start();
            scoreUpTo(21);
            engine::Sprite* last = stage->getRoads().back();
            const float lastH = last->getBoundingBox().size.height;
            // The narrow block a little inside the limit, so any tall block rising (or hanging) would cross
            // it.
            last->setPositionY(c.high ? stage->getRoadTopLimit() - lastH / 2 - 10.f
                                      : stage->getRoadBottomLimit() + lastH / 2 + 10.f);
            const engine::Rect lastBox = last->getBoundingBox();
            engine::setRandomSeed(seed);
            stage->createRoad(0, 0.f, false);
            const engine::Sprite* block = stage->getRoads().back();
            if (classOf(block) == 1) {
                engine::Director::getInstance()->reset();
                continue;
            }
            ++tall;
            const engine::Rect box = block->getBoundingBox();
            if (c.high) {
                EXPECT_FLOAT_EQ(box.getMaxY(), lastBox.getMaxY()) << c.where << " seed " << seed;
                EXPECT_TRUE(stage->getRoadGoesDown());
            } else {
                EXPECT_FLOAT_EQ(box.getMinY(), lastBox.getMinY()) << c.where << " seed " << seed;
                EXPECT_FALSE(stage->getRoadGoesDown());
            }
            engine::Director::getInstance()->reset();
        }
        EXPECT_GT(tall, 10) << c.where;
    }
}

TEST_F(Stage4LayerTest, ABlockIsLaidOnceFourRemainAndTheFirstGoesBehindTheHead) {
    TestStage4* stage = start();
    const engine::Sprite* first = stage->getRoads().front();
    const float edge = first->getBoundingBox().getMaxX();
    // Kept over the first block's right end: just short of the removal distance, it stays.
    stage->player->setPosition(edge + kRemoval - 0.5f, H / 2);
    stage->updateRoad();
    EXPECT_EQ(stage->getRoads().size(), 5u);
    EXPECT_EQ(stage->getRoads().front(), first);

    stage->player->setPosition(edge + kRemoval + 0.5f, H / 2);
    stage->updateRoad();
    ASSERT_EQ(stage->getRoads().size(), 4u);
    EXPECT_NE(stage->getRoads().front(), first);
    EXPECT_FALSE(stage->isGameEnd) << "the head is over the second block";

    // Four left: the next frame lays one more before anything else.
    const float nextX = stage->getNextRoadX();
    stage->updateRoad();
    ASSERT_EQ(stage->getRoads().size(), 5u);
    EXPECT_FLOAT_EQ(stage->getRoads().back()->getPositionX(), nextX + stage->getRoadWidth() / 2);
    EXPECT_EQ(stage->getRoads().back()->getParent(), stage);
}

TEST_F(Stage4LayerTest, RoadBlocksLeaveTheLayerWhenDropped) {
    TestStage4* stage = start();
    auto countRoadChildren = [stage] {
        const auto& children = stage->getChildren();
        return std::count_if(children.begin(), children.end(),
                             [](const engine::Node* n) { return n->getTag() == Stage4Layer::kTagRoad; });
    };
    EXPECT_EQ(countRoadChildren(), 5);
    for (int i = 0; i < 20; ++i) {
        stage->player->setPosition(stage->getRoads().front()->getBoundingBox().getMaxX() + kRemoval + 1.f,
                                   H / 2);
        stage->updateRoad();
        EXPECT_EQ(static_cast<size_t>(countRoadChildren()), stage->getRoads().size()) << i;
        EXPECT_GE(stage->getRoads().size(), 4u);
        EXPECT_LE(stage->getRoads().size(), 5u);
    }
}

// Which blocks count: the first four, or the first five when more than four are alive.
TEST_F(Stage4LayerTest, OnlyTheBlocksNearTheHeadHoldItUp) {
    const struct {
        int extraBlocks;  // laid by hand beyond the opening five
        size_t over;      // the one block the head is over
        bool survives;
    } cases[] = {{0, 0, true}, {0, 3, true}, {0, 4, true}, {1, 4, true}, {1, 5, false}, {2, 5, false}};
    for (const auto& c : cases) {
        TestStage4* stage = start();
        for (int i = 0; i < c.extraBlocks; ++i)
            stage->createRoad(0, 0.f, false);
        // Far above the whole road but for this block, which is moved up to the head; the head stays short of
        // dropping the first block so the list keeps its order.
        stage->player->setPosition(100.f, kFarAway);
        stage->getRoads()[c.over]->setPosition(100.f, kFarAway);
        stage->updateRoad();
        EXPECT_EQ(stage->isGameEnd, !c.survives) << "over block " << c.over << " of " << 5 + c.extraBlocks;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Stage4LayerTest, LeavingTheRoadForOneFrameEndsTheRunWithAReviveOpen) {
    TestStage4* stage = start();
    const engine::Rect box = stage->getRoads()[0]->getBoundingBox();
    const float headHalf = stage->player->getBoundingBox().size.height / 2;
    const struct {
        float y;
        bool onRoad;
    } path[] = {{box.getMaxY() + headHalf - 0.5f, true},
                {box.getMinY() - headHalf + 0.5f, true},
                {H / 2, true},
                {box.getMaxY() + headHalf + 0.5f, false}};
    for (const auto& p : path) {
        stage->player->setPosition(100.f, p.y);
        stage->updateRoad();
        EXPECT_EQ(stage->isGameEnd, !p.onRoad) << p.y;
    }
    EXPECT_TRUE(game_->getIsGameOver());
    EXPECT_TRUE(game_->getCanRevive());
}

TEST_F(Stage4LayerTest, OffTheRoadWhileUndeadChangesNothing) {
    TestStage4* stage = start();
    stage->isUndead = true;
    stage->player->setPosition(100.f, kFarAway);
    stage->updateRoad();
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(game_->getIsGameOver());

    stage->isUndead = false;
    stage->updateRoad();
    EXPECT_TRUE(stage->isGameEnd);
}

// The autopilot keeps the head on the road through real frames: the road is laid ahead and dropped behind as
// the camera follows, points come in, and once the finger stays down the head leaves the road, with a revive.
TEST_F(Stage4LayerTest, APilotedFlightFollowsTheRoadUntilItLeavesIt) {
    TestStage4* stage = start();
    stage->gameStart();
    int frames = 0;
    size_t fewest = 99;
    size_t most = 0;
    while (!stage->isGameEnd && frames < kPilotFrames) {
        autopilotStep(stage);
        ++frames;
        fewest = std::min(fewest, stage->getRoads().size());
        most = std::max(most, stage->getRoads().size());
    }
    EXPECT_FALSE(stage->isGameEnd) << "the pilot fell off after " << frames << " frames";
    EXPECT_EQ(game_->getScore(), 7);
    EXPECT_GE(fewest, 4u);
    EXPECT_LE(most, 5u);
    EXPECT_LT(stage->getPositionX(), -2000.f) << "the camera followed the head";

    stage->touchBegan(engine::Point());
    while (!stage->isGameEnd && frames < kPilotFrames + 500) {
        step();
        ++frames;
    }
    ASSERT_TRUE(stage->isGameEnd);
    EXPECT_LT(stage->diePos.y, H) << "the road ended the run before the top edge";
    EXPECT_TRUE(game_->getCanRevive());
}

TEST_F(Stage4LayerTest, PointsComeFromTheDistanceFlown) {
    TestStage4* stage = start();
    int calls = 0;
    // The head is held level over the first block so only the scoring moves.
    auto fly = [&] {
        stage->updatePlayer();
        hover(stage, H / 2);
        ++calls;
    };
    while (game_->getScore() == 0 && calls < 1000)
        fly();
    float expected = 0.f;
    int firstCalls = 0;
    while (expected < 0.75f * W) {
        expected += 0.7f;
        ++firstCalls;
    }
    EXPECT_EQ(calls, firstCalls);
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 0.f);

    fly();
    EXPECT_FLOAT_EQ(stage->getScoreDistance(), 2.f);
    calls = 1;
    while (game_->getScore() == 1 && calls < 1000)
        fly();
    EXPECT_EQ(calls, 120);
    EXPECT_FALSE(stage->isGameEnd);
}

TEST_F(Stage4LayerTest, ReachingTheGoalClearsTheStageHalfASecondLater) {
    TestStage4* stage = start();
    scoreUpTo(game_->getGoal());
    stage->gameStart();
    step(29);
    EXPECT_FALSE(stage->isGameEnd);
    step(3);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_TRUE(game_->getIsGameOver());
    EXPECT_TRUE(game_->getIsSuccess());
    EXPECT_FALSE(stage->gameEnd(false)) << "a cleared stage cannot die";
}

TEST_F(Stage4LayerTest, AWorldChangeRepaintsTheRoadInTheNewSecondColour) {
    TestStage4* stage = start();
    for (int skin : {2, 5, 0}) {
        stage->replaceSkin(skin);
        EXPECT_EQ(stage->subColor, SkinTable::skin(skin).subColor);
        for (const engine::Sprite* block : stage->getRoads())
            EXPECT_EQ(block->getColor(), SkinTable::skin(skin).subColor) << skin;
        EXPECT_EQ(stage->player->getColor(), SkinTable::skin(skin).mainColor) << skin;
        auto* band = stage->getChildByTag(Stage4Layer::kTagMarkerBand);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->getColor(), (engine::Color3B{255, 0, 0})) << "the band keeps its red";
    }
}

TEST_F(Stage4LayerTest, ARevivedHeadFindsTheRoadAsItWas) {
    TestStage4* stage = start();
    stage->gameStart();
    stage->player->setPosition(100.f, kFarAway);
    step();
    ASSERT_TRUE(stage->isGameEnd);
    std::vector<engine::Vec2> before;
    for (const engine::Sprite* block : stage->getRoads())
        before.push_back(block->getPosition());

    stage->gameRestart();
    step(61);  // the revive animation's second, then timeRestart
    ASSERT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(stage->isUndead);
    ASSERT_GE(stage->getRoads().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(stage->getRoads()[i]->getPosition(), before[i]) << i;
}

TEST_F(Stage4LayerTest, WithoutTheBlockPictureTheStageStillBuilds) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("main_enemy_stage_4.png");
    TestStage4* stage = start();
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->getRoads().empty());
    EXPECT_FLOAT_EQ(stage->getRoadWidth(), 0.f);
    EXPECT_TRUE(logHas("main_enemy_stage_4.png"));
    // Nothing to lay more blocks after; a frame does not crash.
    stage->updateRoad();
    EXPECT_TRUE(stage->getRoads().empty());
}

}  // namespace
