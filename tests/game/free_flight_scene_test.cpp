/*
 * Drives a whole scene through the engine's main loop and follows one flight from its start to its
 * stop, then to the restart by touch. SetUp configures the director, resource paths, settings file
 * and audio before a scene is created; the helpers then advance frames, send touches and find the
 * player inside the scene; TearDown resets the singletons. Both fixture and test work on the
 * shared director, so the scene has to be handed to it before frames are stepped.
 */
#include "App/FreeFlightScene.h"

#include <gtest/gtest.h>

#include "Game/Layers/StageLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "tests/support/Paths.h"

namespace {

class FreeFlightSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
        director->setContentScaleFactor(2.f);
        engine::FileUtils::getInstance()->setResourceRoot(testing_support::resourceDir());
        engine::FileUtils::getInstance()->setSearchPaths({"fonts", "images", "sounds"});
        // Dropping the shared instance before naming a file in the test's own directory keeps the
        // records of earlier tests out of this one.
        engine::UserDefault::reset();
        engine::UserDefault::getInstance()->setFilePath(dir_.file("UserDefault.xml"));
        engine::AudioEngine::useRecordingBackend();
        // A fixed seed makes the engine's random numbers repeat from run to run.
        engine::setRandomSeed(3);
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        // The director is reset and the pool drained first, so that the caches are emptied after
        // the nodes that use their frames and textures.
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        engine::UserDefault::reset();
        engine::useSystemRandom();
        engine::FileUtils::reset();
        engine::setLogToStderr(true);
    }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(nullptr);
    }
    // Both phases go out with no frame between them, under the same touch id and at the middle of
    // the 320 by 480 design area.
    static void tap() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::TouchPhase::Began, 0, engine::Vec2(160, 240));
        events->dispatchTouch(engine::TouchPhase::Ended, 0, engine::Vec2(160, 240));
    }
    // Gives null when either level is not found, so callers assert on the result before using it.
    static engine::Node* head(engine::Scene* scene) {
        engine::Node* stage = scene->getChildByTag(FreeFlightScene::kTagStage);
        return stage ? stage->getChildByTag(StageLayer::kTagPlayer) : nullptr;
    }

    testing_support::TempDir dir_;
};

TEST_F(FreeFlightSceneTest, FliesAtOnceAndATapAfterADeathStartsAFreshFlight) {
    FreeFlightScene* scene = FreeFlightScene::create();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(dynamic_cast<StageLayer*>(scene->getChildByTag(FreeFlightScene::kTagStage)), nullptr);
    ASSERT_NE(scene->getChildByTag(FreeFlightScene::kTagGround), nullptr);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);

    engine::Node* player = head(scene);
    ASSERT_NE(player, nullptr);
    step(10);
    // The head starts at x = 80 and moves 2 points a frame, so ten frames bring it to 100.
    EXPECT_FLOAT_EQ(player->getPositionX(), 80.f + 20.f);

    // A tap while flying is only a climb.
    tap();
    step(1);
    EXPECT_FALSE(director->isInTransition());

    // Untouched, the head falls out of the bottom and the flight stops there.
    step(120);
    const float stoppedX = player->getPositionX();
    step(5);
    EXPECT_EQ(director->getRunningScene(), scene);
    // Five frames of flight would add exactly 10, so the strict comparison fails if the head is
    // still moving at full speed.
    EXPECT_LT(player->getPositionX(), stoppedX + 10.f);

    tap();
    tap();  // a second tap while fading changes nothing
    // Forty frames leave room for the fade to finish, after which the new scene is the running
    // one.
    step(40);
    engine::Scene* next = director->getRunningScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene);
    ASSERT_NE(dynamic_cast<FreeFlightScene*>(next), nullptr);
    engine::Node* freshHead = head(next);
    ASSERT_NE(freshHead, nullptr);
    EXPECT_GT(freshHead->getPositionX(), 80.f);
    // The bound allows one frame more than the 40 stepped since the tap: 80 + 2 * 41 = 162. A
    // flight carried over from the old scene would be further along.
    EXPECT_LT(freshHead->getPositionX(), 80.f + 2.f * 41);
}

}  // namespace
