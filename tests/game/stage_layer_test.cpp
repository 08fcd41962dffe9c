/*
 * Drives StageLayer through whole engine frames and checks how the head flies, how the rope is
 * laid behind it and trimmed, and how a run ends, is cleared or is revived. TestStage opens the
 * layer's fields and supplies an update that moves the head and then the rope. start() puts it in
 * a running scene, alone or under a GameScene; gameStart() sets the run going, and touch(), step()
 * and hover() carry it on. Director, caches, user defaults and log are shared by the whole
 * process, so SetUp and TearDown reset them, and tests that loop over cases reset the director
 * between cases.
 */
#include "Game/Layers/StageLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/InputLayer.h"
#include "Game/Layers/SkinTable.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "tests/support/Paths.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr float kStartX = W * 0.25f;
constexpr int kInitialRope = 25;  // floor(80 / 5) + 9 segments of 5 points

// A stage with the common frame and nothing to hit, its fields opened for the checks.
class TestStage : public StageLayer {
public:
    static TestStage* create(bool brokenLine = true) {
        return engine::createAutoreleased(new TestStage(brokenLine), [](TestStage* s) { return s->init(); });
    }

    // The base version runs first, so the value set here is the one that stays. The choice arrives
    // through the constructor because it has to be known before create() calls init().
    void initVariables() override {
        StageLayer::initVariables();
        hasBrokenBestLine = brokenLine_;
    }
    // The head moves before the rope is updated, so the new segment is laid at the head's position
    // of this same frame. The end flag is read only on entry: an end declared by updatePlayer does
    // not keep updateRope from running in that frame.
    void update(float) override {
        if (isGameEnd)
            return;
        updatePlayer();
        updateRope();
    }
    // Records the argument before asking the base class, so refused ends are listed as well as
    // accepted ones.
    bool gameEnd(bool isFallen) override {
        endCalls.push_back(isFallen);
        return StageLayer::gameEnd(isFallen);
    }
    void changeSkinColor() override {
        ++recolours;
        StageLayer::changeSkinColor();
    }

    using StageLayer::highlightOpacity;
    using StageLayer::isBestLineShown;
    using StageLayer::isGameEnd;
    using StageLayer::isTouching;
    using StageLayer::isUndead;
    using StageLayer::mainColor;
    using StageLayer::player;
    using StageLayer::ropeDataMap;
    using StageLayer::ropeHighlights;
    using StageLayer::ropes;
    using StageLayer::skinIndex;
    using StageLayer::undeadOpacity;
    using StageLayer::velocityY;

    std::vector<bool> endCalls;
    int recolours = 0;

private:
    explicit TestStage(bool brokenLine) : brokenLine_(brokenLine) {}
    bool brokenLine_;
};

struct Pose {
    engine::Point position;
    float rotation;
    float scaleX;
    float scaleY;
};

class StageLayerTest : public ::testing::Test {
protected:
    // The design size has to agree with W and H, since the expected positions are worked out from
    // them. The fixed seed makes random draws repeat from run to run, and the log goes to a file
    // in the temporary directory so that logText() can read it back.
    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
        director->setContentScaleFactor(2.f);
        engine::FileUtils::getInstance()->setResourceRoot(testing_support::resourceDir());
        engine::FileUtils::getInstance()->setSearchPaths({"fonts", "images", "sounds"});
        engine::UserDefault::reset();
        engine::UserDefault::getInstance()->setFilePath(dir_.file("UserDefault.xml"));
        engine::AudioEngine::useRecordingBackend();
        engine::AudioEngine::clearRecordedCalls();
        engine::setRandomSeed(11);
        engine::setLogToStderr(false);
        engine::setLogFile(dir_.file("log.txt"));
    }
    void TearDown() override {
        // The director is reset first so that it lets go of the running scene; draining the pool
        // then releases the autoreleased objects, and only after that are the frame and texture
        // caches emptied.
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        engine::UserDefault::reset();
        engine::useSystemRandom();
        engine::FileUtils::reset();
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }

    // Kept out of SetUp so that a test can also build a stage with no sprite frames loaded.
    static void loadAtlas() {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_image.plist");
    }

    // A running scene holding the stage, under a game scene when asked.
    TestStage* start(bool underGameScene, bool brokenLine = true) {
        loadAtlas();
        engine::Scene* scene = engine::Scene::create();
        TestStage* stage = TestStage::create(brokenLine);
        if (underGameScene) {
            game_ = GameScene::create(kGameModeNormal, 1, false);
            // The test stage stands in for the scene's own, with no card over it.
            game_->removeAllChildrenWithCleanup(true);
            scene->addChild(game_, 2, 2);
            game_->addChild(stage, 2, 2);
        } else {
            scene->addChild(stage, 2, 2);
        }
        engine::Director::getInstance()->runWithScene(scene);
        return stage;
    }

    // One pass of the main loop is one frame. The tests count 60 frames to the second: 0.15 s is
    // nine steps.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(nullptr);
    }
    // The place is fixed at mid-screen, since only the phase and the finger's id matter to these
    // tests.
    static void touch(engine::TouchPhase phase, int id = 0) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id,
                                                                             engine::Vec2(160, 240));
    }
    // Holds the head near mid-screen, as a player would.
    static void hover(TestStage* stage, int frames) {
        for (int i = 0; i < frames; ++i) {
            const bool low = stage->player->getPositionY() < H / 2;
            if (low != stage->isTouching)
                touch(low ? engine::TouchPhase::Began : engine::TouchPhase::Ended);
            step();
        }
    }
    // Copies the values rather than keeping the sprites, so later animations do not change the
    // result. The order is that of ropes, which lets index i be compared with key i of
    // ropeDataMap.
    static std::vector<Pose> poses(const TestStage* stage) {
        std::vector<Pose> out;
        for (const engine::Sprite* s : stage->ropes)
            out.push_back({s->getPosition(), s->getRotation(), s->getScaleX(), s->getScaleY()});
        return out;
    }
    std::string logText() const {
        std::ifstream in(dir_.file("log.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts the recorded calls that begin with playEffect and this file name; whatever follows
    // the name is ignored.
    static int played(const std::string& file) {
        const auto& calls = engine::AudioEngine::recordedCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.find("playEffect " + file) == 0;
        }));
    }

    testing_support::TempDir dir_;
    GameScene* game_ = nullptr;
};

TEST_F(StageLayerTest, BuildsHeadRopeMarksAndInputLayer) {
    TestStage* stage = start(false);
    EXPECT_NE(logText().find("virtual void StageLayer::initVariables()\n"), std::string::npos);

    ASSERT_NE(stage->player, nullptr);
    EXPECT_EQ(stage->player->getPosition(), engine::Point(kStartX, H / 2));
    EXPECT_EQ(stage->player->getTag(), 51);
    EXPECT_EQ(stage->player->getLocalZOrder(), 51);
    EXPECT_EQ(stage->player->getColor(), engine::Color3B::BLACK);

    ASSERT_EQ(stage->ropes.size(), static_cast<size_t>(kInitialRope));
    for (int i = 0; i < kInitialRope; ++i) {
        const engine::Sprite* s = stage->ropes[static_cast<size_t>(i)];
        // Segments of 5 points are set 4.5 apart, so neighbours overlap by half a point. The last
        // one stands at 24 * 4.5 = 108, ahead of the head at 80.
        EXPECT_FLOAT_EQ(s->getPositionX(), i * 4.5f) << i;
        EXPECT_FLOAT_EQ(s->getPositionY(), H / 2) << i;
        // The first rope carries tag 52 while segments laid in flight carry 51, which is how a
        // later test tells that the first rope has gone.
        EXPECT_EQ(s->getTag(), 52);
        EXPECT_EQ(s->getLocalZOrder(), 52);
    }
    // Highlights come only with segments laid in flight; the first rope has none, so the two lists
    // differ in length until it has been dropped.
    EXPECT_TRUE(stage->ropeHighlights.empty());

    engine::Node* line = stage->getChildByTag(21);
    engine::Node* mark = stage->getChildByTag(200);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(line->getLocalZOrder(), 21);
    EXPECT_EQ(mark->getLocalZOrder(), 200);
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(line->getColor(), engine::Color3B(127, 127, 127));
    EXPECT_EQ(line->getOpacity(), 227);
    EXPECT_FLOAT_EQ(line->getPositionY(), H / 2);
    EXPECT_EQ(mark->getOpacity(), 204);
    EXPECT_EQ(mark->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
    // Anchored at its bottom centre, the mark waits wholly left of the screen, its right edge half
    // a width away from it. Its top sits a fifth of its height below the upper edge.
    EXPECT_FLOAT_EQ(mark->getPositionX(), -mark->getContentSize().width);
    EXPECT_FLOAT_EQ(mark->getPositionY(), H - 1.2f * mark->getContentSize().height);

    engine::Node* input = stage->getChildByTag(1000);
    ASSERT_NE(dynamic_cast<InputLayer*>(input), nullptr);
    EXPECT_EQ(input->getLocalZOrder(), 1000);
    EXPECT_EQ(stage->getGameScene(), nullptr);
}

TEST_F(StageLayerTest, NothingMovesBeforeTheRunStarts) {
    TestStage* stage = start(false);
    // The scene does run these ten frames; without gameStart they change neither head nor rope.
    step(10);
    EXPECT_EQ(stage->player->getPosition(), engine::Point(kStartX, H / 2));
    EXPECT_EQ(stage->ropes.size(), static_cast<size_t>(kInitialRope));
}

// After n frames the head has moved 2n to the right and its speed has changed by 0.1 a frame.
TEST_F(StageLayerTest, HeadFallsWhenUntouchedAndClimbsWhenHeld) {
    // The speed changes before it is applied, so the height moved is 0.1 * (1 + 2 + ... + n) =
    // 0.05 * n * (n + 1). After 10 untouched frames the speed is -1.0 and y is 240 - 5.5 = 234.5.
    // Sixty frames move it 183, which still keeps it on the screen.
    const struct {
        bool held;
        int frames;
    } cases[] = {{false, 1}, {false, 10}, {false, 60}, {true, 1}, {true, 25}, {true, 60}};
    for (const auto& c : cases) {
        TestStage* stage = start(false);
        // The finger goes down before the run starts, and the very first frame must already climb.
        if (c.held)
            touch(engine::TouchPhase::Began);
        stage->gameStart();
        step(c.frames);
        const float sign = c.held ? 1.f : -1.f;
        const float n = static_cast<float>(c.frames);
        EXPECT_NEAR(stage->velocityY, sign * 0.1f * n, 1e-4f) << c.held << " " << c.frames;
        EXPECT_NEAR(stage->player->getPositionY(), H / 2 + sign * 0.05f * n * (n + 1), 1e-2f)
            << c.held << " " << c.frames;
        EXPECT_FLOAT_EQ(stage->player->getPositionX(), kStartX + 2.f * n);
        EXPECT_FALSE(stage->isGameEnd);
        // The director outlives a case, so the held finger and the old scene are cleared before
        // the next stage is built; otherwise a fall could start with a finger still down.
        engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(StageLayerTest, LiftingTheFingerTurnsTheClimbIntoAFall) {
    TestStage* stage = start(false);
    stage->gameStart();
    touch(engine::TouchPhase::Began);
    step(5);
    touch(engine::TouchPhase::Ended);
    step(3);
    // Lifting the finger does not reset the speed: five frames up give 0.5, and three frames down
    // leave 0.2, so the head is still rising.
    EXPECT_NEAR(stage->velocityY, 0.2f, 1e-5f);
}

// Only the frame step reads the finger, so it is kept whatever state the run is in.
TEST_F(StageLayerTest, TouchesAreRecordedWhileTheRunDoesNotMove) {
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing; they can call step()
        // because it is static.
        void (*setUp)(TestStage*);
    } cases[] = {
        {"not started", [](TestStage*) {}},
        {"paused",
         [](TestStage* s) {
             s->gameStart();
             step(3);
             engine::Director::getInstance()->pause();
             s->pause();
         }},
        {"stopped",
         [](TestStage* s) {
             s->gameStart();
             step(3);
             s->gameEnd(false);
         }},
    };
    for (const auto& c : cases) {
        TestStage* stage = start(false);
        c.setUp(stage);
        touch(engine::TouchPhase::Began);
        EXPECT_TRUE(stage->isTouching) << c.name;
        // Frames between the touches show that stepping in these states neither clears nor changes
        // the recorded finger.
        step(2);
        touch(engine::TouchPhase::Ended);
        EXPECT_FALSE(stage->isTouching) << c.name;
        touch(engine::TouchPhase::Began);
        EXPECT_TRUE(stage->isTouching) << c.name;
        engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(StageLayerTest, OnlyTheLastFingerDownCounts) {
    TestStage* stage = start(false);
    stage->gameStart();
    touch(engine::TouchPhase::Began, 0);
    step(2);
    touch(engine::TouchPhase::Began, 1);
    step(2);
    // Four climbing frames at 0.1 give 0.4, so the second finger going down did not interrupt the
    // climb.
    EXPECT_NEAR(stage->velocityY, 0.4f, 1e-5f);
    // The first finger stays down, yet lifting the second makes the head fall.
    touch(engine::TouchPhase::Ended, 1);
    step(2);
    EXPECT_NEAR(stage->velocityY, 0.2f, 1e-5f);
    // Lifting a finger that no longer counts changes nothing; the fall goes on from 0.2 to 0.1.
    touch(engine::TouchPhase::Ended, 0);
    step(1);
    EXPECT_NEAR(stage->velocityY, 0.1f, 1e-5f);
}

TEST_F(StageLayerTest, LaysOneSegmentAFrameBridgingToThePrevious) {
    TestStage* stage = start(false);
    stage->gameStart();
    // Skin 1 is put on before the first segment is laid, so colours and highlight opacity are
    // checked against a skin that was chosen during the run and not against the starting one.
    stage->replaceSkin(1);
    const SkinTable::Skin& skin = SkinTable::skin(1);
    engine::Point previous = stage->player->getPosition();
    for (int frame = 1; frame <= 30; ++frame) {
        // Climb, then fall, so the slope changes sign.
        if (frame == 1)
            touch(engine::TouchPhase::Began);
        if (frame == 12)
            touch(engine::TouchPhase::Ended);
        step();
        // Each frame adds exactly one segment because the run stops at frame 30, one frame before
        // the oldest segment is dropped.
        ASSERT_EQ(stage->ropes.size(), static_cast<size_t>(kInitialRope + frame)) << frame;
        ASSERT_EQ(stage->ropeHighlights.size(), static_cast<size_t>(frame)) << frame;
        const engine::Sprite* segment = stage->ropes.back();
        const engine::Sprite* highlight = stage->ropeHighlights.back();
        const engine::Point head = stage->player->getPosition();
        EXPECT_EQ(segment->getPosition(), head) << frame;
        EXPECT_EQ(segment->getTag(), 51);
        EXPECT_EQ(segment->getLocalZOrder(), 51);
        // The segment is stretched to the distance flown, plus a tenth so that neighbours overlap.
        // In frame 1 the head moves 2 across and 0.1 up, about 2.0025, which gives a scale of
        // about 0.44.
        EXPECT_FLOAT_EQ(segment->getScaleY(), previous.distance(head) / 5.f * 1.1f) << frame;
        EXPECT_FLOAT_EQ(segment->getScaleX(), 1.f);
        // At zero speed the quotient does not exist. The finger lifts in frame 12 at a speed of
        // 1.1, so the speed passes through about zero around frame 22; the next test covers the
        // exact zero.
        if (stage->velocityY != 0.f) {
            EXPECT_FLOAT_EQ(segment->getRotation(), 97.34401f / stage->velocityY) << frame;
        }
        EXPECT_EQ(segment->getColor(), skin.mainColor);
        EXPECT_EQ(highlight->getPosition(), head);
        EXPECT_FLOAT_EQ(highlight->getScaleY(), segment->getScaleY());
        EXPECT_FLOAT_EQ(highlight->getRotation(), segment->getRotation());
        EXPECT_EQ(highlight->getColor(), skin.highlightColor);
        EXPECT_EQ(highlight->getOpacity(), skin.highlightOpacity);
        EXPECT_EQ(highlight->getTag(), 11);
        EXPECT_EQ(highlight->getLocalZOrder(), 11);
        previous = head;
    }
}

TEST_F(StageLayerTest, ASegmentLaidInLevelFlightLiesFlat) {
    TestStage* stage = start(false);
    stage->gameStart();
    touch(engine::TouchPhase::Began);
    step();
    touch(engine::TouchPhase::Ended);
    step();
    // One frame up and one down bring the speed back to exactly zero, which the exact comparison
    // confirms. Without that, the check would not reach the case where dividing by the speed is
    // impossible and 90 degrees is used instead.
    ASSERT_EQ(stage->velocityY, 0.f);
    EXPECT_FLOAT_EQ(stage->ropes.back()->getRotation(), 90.f);
    EXPECT_TRUE(std::isfinite(stage->ropeHighlights.back()->getRotation()));
}

TEST_F(StageLayerTest, CameraHoldsTheHeadAt42AndAHalfPercent) {
    // 42.5 percent of 320 is 136. The head starts at 80 and gains 2 a frame, so it reaches 136 in
    // frame 28 and the layer stays put until then. In frame 29 it is at 138 and the layer shifts
    // by -2; in frame 50 it is at 180 and the shift is -44.
    const struct {
        int frames;
        float layerX;
    } cases[] = {{1, 0.f}, {28, 0.f}, {29, -2.f}, {30, -4.f}, {50, -44.f}};
    for (const auto& c : cases) {
        TestStage* stage = start(false);
        stage->gameStart();
        hover(stage, c.frames);
        EXPECT_FLOAT_EQ(stage->getPositionX(), c.layerX) << c.frames;
        const float onScreen = stage->player->getPositionX() + stage->getPositionX();
        EXPECT_LE(onScreen, W * 0.425f + 1e-3f) << c.frames;
        engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(StageLayerTest, DropsSegmentsOnceOutOfSightAndTheRopeStopsGrowing) {
    TestStage* stage = start(false);
    stage->gameStart();
    hover(stage, 30);
    // The oldest segment (x 0) goes once the head is more than 141 points ahead: frame 31.
    EXPECT_EQ(stage->ropes.size(), static_cast<size_t>(kInitialRope + 30));
    hover(stage, 1);
    // The frame lays a segment and drops one, so the length stays. The head is now at 142, past
    // the limit of 141 that it had not reached at 140 one frame earlier.
    EXPECT_EQ(stage->ropes.size(), static_cast<size_t>(kInitialRope + 30));
    EXPECT_FLOAT_EQ(stage->ropes.front()->getPositionX(), 4.5f);

    // The initial rope leaves one segment a frame while the laid rope already trails behind it: the 14
    // segments that fell out of sight meanwhile stay as a backlog, and from then on the rope keeps its
    // length.
    hover(stage, 300);
    ASSERT_FALSE(stage->isGameEnd);
    const size_t steady = stage->ropes.size();
    // A laid segment stays in sight for 71 frames, as 71 * 2 = 142 is the first gap above 141. The
    // first laid one, at x 82, is out of sight in frame 72, but the last of the first rope, at
    // 108, leaves only in frame 85. Those 14 frames make the backlog: 71 + 14 = 85.
    EXPECT_EQ(steady, 85u);
    hover(stage, 300);
    ASSERT_FALSE(stage->isGameEnd);
    EXPECT_EQ(stage->ropes.size(), steady);
    // Once the first rope is gone, each segment left has its own highlight, so the lists are
    // equally long.
    EXPECT_EQ(stage->ropeHighlights.size(), stage->ropes.size());
    const float leftEdge = -stage->getPositionX();
    EXPECT_NEAR(stage->ropes.front()->getPositionX(), leftEdge - 5.f - 14 * 2.f, 2.f);
    // Dropped sprites left the layer as well.
    const auto& children = stage->getChildren();
    const auto count = [&](int tag) {
        return static_cast<size_t>(std::count_if(children.begin(), children.end(),
                                                 [&](engine::Node* n) { return n->getTag() == tag; }));
    };
    // The head shares tag 51 with the laid segments, hence the one extra.
    EXPECT_EQ(count(51), stage->ropes.size() + 1);
    EXPECT_EQ(count(52), 0u);
    EXPECT_EQ(count(11), stage->ropeHighlights.size());
}

// The rope lays and drops a segment every frame: the room reserved at the start holds it through a long
// flight, a death and a revive, so play never allocates for it.
TEST_F(StageLayerTest, TheRopeStaysInTheRoomReservedAtTheStart) {
    TestStage* stage = start(false);
    // Read before the run starts. A container that outgrows its room gets a larger capacity, so an
    // equal capacity at the end shows that it did not have to grow.
    const size_t room = stage->ropes.capacity();
    ASSERT_GE(room, static_cast<size_t>(kInitialRope));
    EXPECT_EQ(stage->ropeHighlights.capacity(), room);
    stage->gameStart();
    size_t longest = 0;
    // 900 frames reach well past the point where the rope settles at its steady length, so the
    // longest rope is among those measured.
    for (int frame = 0; frame < 900; ++frame) {
        hover(stage, 1);
        longest = std::max(longest, stage->ropes.size());
    }
    ASSERT_TRUE(stage->gameEnd(false));
    step(120);
    stage->gameRestart();
    step(61);
    hover(stage, 300);
    ASSERT_FALSE(stage->isGameEnd);
    EXPECT_GT(longest, 0u);
    EXPECT_LE(longest, room);
    EXPECT_EQ(stage->ropes.capacity(), room);
    EXPECT_EQ(stage->ropeHighlights.capacity(), room);
}

// Holding climbs out of the top at frame 69; letting go falls out of the bottom at frame 69 too.
TEST_F(StageLayerTest, LeavingTheScreenEndsTheRunAndTellsTheGameScene) {
    // Half the screen is 240 points. By frame 68 the head has moved 0.05 * 68 * 69 = 234.6, still
    // inside; frame 69 makes it 241.5, which is outside. Only the way out decides about a revive:
    // leaving over the top allows one, falling out of the bottom does not.
    const struct {
        bool held;
        bool fallen;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        // The recorded sounds outlast a case, so they are cleared to let each case count its own
        // game over sound.
        engine::AudioEngine::clearRecordedCalls();
        TestStage* stage = start(true);
        ASSERT_EQ(stage->getGameScene(), game_);
        if (c.held)
            touch(engine::TouchPhase::Began);
        stage->gameStart();
        step(68);
        EXPECT_FALSE(stage->isGameEnd);
        EXPECT_FALSE(game_->getIsGameOver());
        step(1);
        ASSERT_TRUE(stage->isGameEnd) << c.held;
        EXPECT_EQ(stage->endCalls, std::vector<bool>{c.fallen});
        EXPECT_TRUE(game_->getIsGameOver());
        EXPECT_FALSE(game_->getIsSuccess());
        EXPECT_EQ(game_->getCanRevive(), !c.fallen);
        EXPECT_EQ(played("SE_gameover.mp3"), 1);

        // The frame step has stopped: no more segments, the speed stays.
        const size_t segments = stage->ropes.size();
        const float speed = stage->velocityY;
        step(30);
        EXPECT_EQ(stage->ropes.size(), segments);
        EXPECT_EQ(stage->velocityY, speed);
        EXPECT_EQ(stage->endCalls.size(), 1u);
        engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(StageLayerTest, DeathWithoutAGameSceneJustStops) {
    TestStage* stage = start(false);
    stage->gameStart();
    step(69);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_EQ(stage->endCalls, std::vector<bool>{true});
    // Gives the death animation time to play out with no game scene above the stage. The clear
    // that follows is refused because the run has already ended.
    step(120);
    EXPECT_FALSE(stage->stageClear());
}

TEST_F(StageLayerTest, DeathAnimationSavesPosesAndDropsEverythingOffTheBottom) {
    TestStage* stage = start(false);
    stage->gameStart();
    hover(stage, 40);
    const std::vector<Pose> before = poses(stage);
    const engine::Point head = stage->player->getPosition();
    ASSERT_TRUE(stage->gameEnd(false));

    // The poses are saved by gameEnd itself, keyed by index in ropes. No frame has run since they
    // were copied here, so both must agree exactly.
    ASSERT_EQ(stage->ropeDataMap.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const RopeData& saved = stage->ropeDataMap.at(static_cast<int>(i));
        EXPECT_EQ(saved.position, before[i].position) << i;
        EXPECT_EQ(saved.rotation, before[i].rotation) << i;
        EXPECT_EQ(saved.scale, engine::Point(before[i].scaleX, before[i].scaleY)) << i;
    }
    // Highlights vanish within the call, not by a fade: no frame has been stepped yet.
    for (const engine::Sprite* h : stage->ropeHighlights)
        EXPECT_EQ(h->getOpacity(), 0);

    // The longest fall lasts 1.9 s and the fade ends at 1.25 s.
    step(115);
    for (const engine::Sprite* s : stage->ropes) {
        EXPECT_EQ(s->getOpacity(), 0);
        EXPECT_FLOAT_EQ(s->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(s->getScaleY(), 1.f);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        const engine::Point p = stage->ropes[i]->getPosition();
        // Each segment falls by one full screen height from where it was, so it ends below the
        // screen whatever its start. The sideways drift goes only to the right, by 50 points at
        // most.
        EXPECT_FLOAT_EQ(p.y, before[i].position.y - H) << i;
        EXPECT_GE(p.x, before[i].position.x) << i;
        EXPECT_LE(p.x, before[i].position.x + 50.f) << i;
    }
    EXPECT_FLOAT_EQ(stage->player->getPositionY(), head.y - H);
    EXPECT_EQ(stage->player->getOpacity(), 0);
}

TEST_F(StageLayerTest, EndAndClearExcludeEachOther) {
    {
        TestStage* stage = start(true);
        stage->gameStart();
        step(5);
        EXPECT_TRUE(stage->stageClear());
        EXPECT_TRUE(game_->getIsSuccess());
        // The clear came first, so the end is refused, and a refused end must leave no side
        // effects, as the checks below show.
        EXPECT_FALSE(stage->gameEnd(false));
        EXPECT_FALSE(stage->stageClear());
        // No death animation, no sound, no second end.
        EXPECT_EQ(stage->player->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(stage->ropeDataMap.empty());
        EXPECT_EQ(played("SE_gameover.mp3"), 0);
        EXPECT_TRUE(game_->getIsSuccess());
        const engine::Point head = stage->player->getPosition();
        step(5);
        EXPECT_EQ(stage->player->getPosition(), head);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
    {
        TestStage* stage = start(true);
        stage->gameStart();
        step(5);
        EXPECT_TRUE(stage->gameEnd(false));
        EXPECT_FALSE(stage->stageClear());
        // This second end reports a fall. Had it been accepted, the run could no longer be
        // revived, so the check on getCanRevive also shows that the first end stands.
        EXPECT_FALSE(stage->gameEnd(true));
        EXPECT_FALSE(game_->getIsSuccess());
        EXPECT_TRUE(game_->getCanRevive());
        EXPECT_EQ(played("SE_gameover.mp3"), 1);
    }
}

TEST_F(StageLayerTest, UndeadHeadBlinksInAnEighteenFrameCycle) {
    TestStage* stage = start(false);
    stage->gameStart();
    stage->startPlayerUndead();
    // Each frame takes 30 off, starting from 255, and stops at 0 instead of going below: 15
    // becomes 0. It then climbs by 30 and stops at 255: 240 becomes 255. Nine frames down and nine
    // up make the cycle, and the last value here is the first of the next one.
    const int expected[] = {225, 195, 165, 135, 105, 75,  45,  15,  0,  30,
                            60,  90,  120, 150, 180, 210, 240, 255, 225};
    for (int value : expected) {
        hover(stage, 1);
        EXPECT_EQ(stage->undeadOpacity, value);
        EXPECT_EQ(stage->player->getOpacity(), value);
        for (const engine::Sprite* s : stage->ropes)
            ASSERT_EQ(s->getOpacity(), value);
        EXPECT_EQ(stage->ropeHighlights.back()->getOpacity(), 0);
    }
}

TEST_F(StageLayerTest, WhileUndeadHitsAndEdgesAreIgnoredUntilTheSpellEnds) {
    TestStage* stage = start(true);
    touch(engine::TouchPhase::Began);
    stage->gameStart();
    stage->startPlayerUndead();
    // A hit is refused as well as an edge; the refusal is the return value false.
    EXPECT_FALSE(stage->gameEnd(false));
    // Out of the top at frame 69, yet still flying until the 2.5 s are over. Started before frame 1, the
    // spell's timer counts from frame 2 and runs out in frame 151, after that frame's flight.
    step(151);
    EXPECT_GT(stage->player->getPositionY(), H);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_FALSE(game_->getIsGameOver());
    EXPECT_FALSE(stage->isUndead);
    EXPECT_EQ(stage->player->getOpacity(), 255);
    for (const engine::Sprite* s : stage->ropes)
        ASSERT_EQ(s->getOpacity(), 255);
    // The first frame flown without the spell. The head is still above the top, so the edge now
    // ends the run, and as it did not fall, a revive is allowed.
    step(1);
    EXPECT_TRUE(stage->isGameEnd);
    EXPECT_TRUE(game_->getIsGameOver());
    EXPECT_TRUE(game_->getCanRevive());
}

TEST_F(StageLayerTest, ReviveRestoresEveryPoseAndHidesHighlightsUntilTheSpellEnds) {
    TestStage* stage = start(false);
    stage->replaceSkin(1);
    stage->gameStart();
    hover(stage, 45);
    const std::vector<Pose> saved = poses(stage);
    const engine::Point head = stage->player->getPosition();
    ASSERT_TRUE(stage->gameEnd(false));
    // Two seconds let the death animation finish, so the revive starts from fallen, faded sprites
    // and has every pose to restore.
    step(120);

    stage->gameRestart();
    // gameRestart uses up the saved poses at once; a later death then starts with an empty map.
    EXPECT_TRUE(stage->ropeDataMap.empty());
    const std::string log = logText();
    char line[128];
    // The log is compared as text, so the numbers are printed with the same %f form, six decimals,
    // that the log line uses.
    std::snprintf(line, sizeof line, "player (%f,%f)\n", head.x, head.y);
    EXPECT_NE(log.find(line), std::string::npos);
    std::snprintf(line, sizeof line, "0 rope : (%f,%f), %f, (%f,%f)\n", saved[0].position.x,
                  saved[0].position.y, saved[0].rotation, saved[0].scaleX, saved[0].scaleY);
    EXPECT_NE(log.find(line), std::string::npos);

    // The revive takes one second, counted from the frame after the call; the run goes on after that.
    step(60);
    EXPECT_TRUE(stage->isGameEnd);
    step(1);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_TRUE(stage->isUndead);
    ASSERT_EQ(stage->ropes.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        const engine::Sprite* s = stage->ropes[i];
        EXPECT_FLOAT_EQ(s->getPositionX(), saved[i].position.x) << i;
        EXPECT_FLOAT_EQ(s->getPositionY(), saved[i].position.y) << i;
        EXPECT_EQ(s->getRotation(), saved[i].rotation) << i;
        EXPECT_EQ(s->getScaleX(), saved[i].scaleX) << i;
        EXPECT_EQ(s->getScaleY(), saved[i].scaleY) << i;
        EXPECT_EQ(s->getOpacity(), 255) << i;
    }
    EXPECT_FLOAT_EQ(stage->player->getPositionX(), head.x);
    EXPECT_FLOAT_EQ(stage->player->getPositionY(), head.y);
    EXPECT_FLOAT_EQ(stage->player->getScale(), 1.f);
    // The speed at death is not brought back; the head starts again as at the beginning of a run.
    EXPECT_EQ(stage->velocityY, 0.f);

    // It carries on from where it died, speed from zero.
    hover(stage, 1);
    EXPECT_FLOAT_EQ(stage->player->getPositionX(), head.x + 2.f);
    // The spell started at the end of the revive lasts 2.5 s, which is 150 frames. With the one
    // above, this loop reaches frame 149, the last in which highlights stay hidden; frame 150 ends
    // the spell and shows them again.
    for (int frame = 2; frame <= 149; ++frame) {
        hover(stage, 1);
        for (const engine::Sprite* h : stage->ropeHighlights)
            ASSERT_EQ(h->getOpacity(), 0) << frame;
    }
    EXPECT_TRUE(stage->isUndead);
    hover(stage, 1);
    EXPECT_FALSE(stage->isUndead);
    for (const engine::Sprite* h : stage->ropeHighlights)
        ASSERT_EQ(h->getOpacity(), SkinTable::skin(1).highlightOpacity);
    for (const engine::Sprite* s : stage->ropes)
        ASSERT_EQ(s->getOpacity(), 255);
    EXPECT_EQ(stage->player->getOpacity(), 255);

    // A second spell blinks downwards again.
    stage->startPlayerUndead();
    hover(stage, 1);
    EXPECT_EQ(stage->undeadOpacity, 225);
}

// Dying at an edge happens inside the frame step, while the rope is still being trimmed behind the head.
TEST_F(StageLayerTest, ReviveAfterLeavingTheTopPutsEverySegmentBackWhereItDied) {
    TestStage* stage = start(true);
    stage->gameStart();
    hover(stage, 120);
    touch(engine::TouchPhase::Began);
    // The limit keeps the loop finite if the head should not leave the screen; the assertion after
    // it then fails.
    for (int frame = 0; frame < 200 && !stage->isGameEnd; ++frame)
        step();
    ASSERT_TRUE(stage->isGameEnd);
    ASSERT_TRUE(game_->getCanRevive());
    // The death's actions have not stepped yet: this is the rope as it died.
    const std::vector<Pose> died = poses(stage);
    // Equal sizes matter as much as equal poses: a segment trimmed after the poses were saved
    // would shift the indices and send each segment to its neighbour's place.
    ASSERT_EQ(stage->ropeDataMap.size(), died.size());
    for (size_t i = 0; i < died.size(); ++i) {
        EXPECT_EQ(stage->ropeDataMap.at(static_cast<int>(i)).position, died[i].position) << i;
        EXPECT_EQ(stage->ropeDataMap.at(static_cast<int>(i)).rotation, died[i].rotation) << i;
    }
    touch(engine::TouchPhase::Ended);
    step(120);
    stage->gameRestart();
    step(61);
    ASSERT_FALSE(stage->isGameEnd);
    ASSERT_EQ(stage->ropes.size(), died.size());
    for (size_t i = 0; i < died.size(); ++i) {
        EXPECT_FLOAT_EQ(stage->ropes[i]->getPositionX(), died[i].position.x) << i;
        EXPECT_FLOAT_EQ(stage->ropes[i]->getPositionY(), died[i].position.y) << i;
        EXPECT_EQ(stage->ropes[i]->getRotation(), died[i].rotation) << i;
        EXPECT_EQ(stage->ropes[i]->getScaleY(), died[i].scaleY) << i;
    }
    // Revived above the top edge, the head falls back in while undead and flies on.
    EXPECT_GT(stage->player->getPositionY(), H);
    // Starting at speed zero, 60 frames drop the head by 0.05 * 60 * 61 = 183 points. That brings
    // it below the top well within the 150 frames of the spell, so the edge check does not meet it
    // outside.
    hover(stage, 60);
    EXPECT_FALSE(stage->isGameEnd);
    EXPECT_LT(stage->player->getPositionY(), H);
}

TEST_F(StageLayerTest, BestMarksShowMoveAndHide) {
    // Run with and without the broken line: the mark behaves the same in both, while the line
    // shows and moves only when the stage has one.
    for (bool brokenLine : {true, false}) {
        TestStage* stage = start(false, brokenLine);
        step(1);  // the bounce, set up before the first frame, takes its first step in the second
        engine::Node* line = stage->getChildByTag(21);
        engine::Node* mark = stage->getChildByTag(200);
        const float markX = mark->getPositionX();

        // While the marks are hidden an update is ignored, and hiding them again changes nothing.
        stage->updateBestLine(100.f);
        EXPECT_EQ(mark->getPositionX(), markX);
        EXPECT_EQ(line->getPositionX(), 0.f);
        stage->hideBestLine();
        EXPECT_FALSE(stage->isBestLineShown);

        stage->showBestLine();
        EXPECT_TRUE(stage->isBestLineShown);
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(line->isVisible(), brokenLine);
        stage->updateBestLine(100.f);
        EXPECT_EQ(mark->getPositionX(), 100.f);
        EXPECT_EQ(line->getPositionX(), brokenLine ? 100.f : 0.f);

        // The bounce: down to 0.9 in 0.15 s, back in 0.15 s, rest 0.2 s.
        step(9);
        EXPECT_NEAR(mark->getScaleY(), 0.9f, 1e-4f);
        EXPECT_FLOAT_EQ(mark->getScaleX(), 1.f);
        step(9);
        EXPECT_NEAR(mark->getScaleY(), 1.0f, 1e-4f);
        // Twelve frames of rest and nine down again: one bounce takes 9 + 9 + 12 = 30 frames, and
        // this looks at the low point of the second.
        step(12 + 9);
        EXPECT_NEAR(mark->getScaleY(), 0.9f, 1e-4f);

        stage->hideBestLine();
        EXPECT_FALSE(stage->isBestLineShown);
        EXPECT_FALSE(mark->isVisible());
        EXPECT_FALSE(line->isVisible());
        step(4);
        EXPECT_NEAR(mark->getScaleY(), 0.9f, 1e-4f);  // paused while hidden
        // Hiding keeps the last place, 100, since updates are ignored again from here on.
        stage->updateBestLine(200.f);
        EXPECT_EQ(mark->getPositionX(), 100.f);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(StageLayerTest, ReplaceSkinRecoloursOnlyForANewIndex) {
    TestStage* stage = start(false);
    stage->gameStart();
    hover(stage, 10);
    // The stage starts with skin 0, so asking for it is not a change and must not recolour.
    stage->replaceSkin(0);
    EXPECT_EQ(stage->recolours, 0);

    for (int index = 1; index < SkinTable::kSkinCount; ++index) {
        stage->replaceSkin(index);
        EXPECT_EQ(stage->recolours, index);
        EXPECT_EQ(stage->skinIndex, index);
        const SkinTable::Skin& skin = SkinTable::skin(index);
        EXPECT_EQ(stage->player->getColor(), skin.mainColor) << index;
        for (const engine::Sprite* s : stage->ropes)
            ASSERT_EQ(s->getColor(), skin.mainColor) << index;
        for (const engine::Sprite* h : stage->ropeHighlights) {
            ASSERT_EQ(h->getColor(), skin.highlightColor) << index;
            ASSERT_EQ(h->getOpacity(), skin.highlightOpacity) << index;
        }
    }
    // Same index again: a segment painted by hand keeps its paint.
    stage->ropes.front()->setColor(engine::Color3B(1, 2, 3));
    stage->replaceSkin(SkinTable::kSkinCount - 1);
    EXPECT_EQ(stage->recolours, SkinTable::kSkinCount - 1);
    EXPECT_EQ(stage->ropes.front()->getColor(), engine::Color3B(1, 2, 3));
}

TEST_F(StageLayerTest, TheGameSceneMovesTheStageThroughWorldsAndBestMarks) {
    // Two clears make the goal 90: new worlds at 30 and 60, none on the way to 90.
    PrivateUserDefault::setClearCount(1, 2);
    PrivateUserDefault::setBestScore(1, 10);
    TestStage* stage = start(true);
    ASSERT_EQ(game_->getGoal(), 90);
    ASSERT_EQ(game_->getBest(), 10);
    // With a best score of 10 the marks show only at 9, when the next point would equal it, and go
    // away once it is reached. The skin changes exactly at 30 and at 60; 29 and 59 check the point
    // before, and 90 shows that reaching the goal adds no third world.
    const struct {
        int score;
        int skin;
        bool marks;
    } checkpoints[] = {{8, 0, false},  {9, 0, true},   {10, 0, false}, {29, 0, false},
                       {30, 1, false}, {59, 1, false}, {60, 2, false}, {90, 2, false}};
    for (const auto& c : checkpoints) {
        // Points are added one at a time, so no threshold between two checkpoints is jumped over.
        while (game_->getScore() < c.score)
            game_->addScore();
        EXPECT_EQ(stage->skinIndex, c.skin) << c.score;
        EXPECT_EQ(stage->isBestLineShown, c.marks) << c.score;
        EXPECT_EQ(stage->player->getColor(), SkinTable::skin(c.skin).mainColor) << c.score;
    }
    EXPECT_EQ(stage->recolours, 2);
    // One coin sound for each of the 90 points.
    EXPECT_EQ(played("coin03.mp3"), 90);

    // A death at a new best score stores it.
    EXPECT_TRUE(stage->gameEnd(false));
    EXPECT_TRUE(game_->getIsBest());
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 90);
}

TEST_F(StageLayerTest, WithoutTheAtlasTheStageIsEmptyButSafe) {
    // Builds the scene by hand because start() would load the atlas.
    engine::Scene* scene = engine::Scene::create();
    TestStage* stage = TestStage::create();
    ASSERT_NE(stage, nullptr);
    scene->addChild(stage, 2, 2);
    engine::Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(stage->player, nullptr);
    EXPECT_TRUE(stage->ropes.empty());
    stage->gameStart();
    touch(engine::TouchPhase::Began);
    // More than the 69 frames in which a head would have fallen out: with no head there is no edge
    // to cross, so the run is still going and gameEnd below can return true.
    step(100);
    stage->showBestLine();
    stage->updateBestLine(10.f);
    stage->replaceSkin(3);
    EXPECT_TRUE(stage->gameEnd(true));
    stage->gameRestart();
    // The revive takes its second even with nothing to restore, and the run counts as going again
    // afterwards.
    step(200);
    EXPECT_FALSE(stage->isGameEnd);
}

}  // namespace
