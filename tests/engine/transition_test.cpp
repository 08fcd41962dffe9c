/*
 * Steps the director one frame at a time to check a fade between two scenes: who is ticked, drawn,
 * touched and freed, and in which frame. Scenes write their events to a shared journal as
 * name:event@frame and add to a death counter when freed. replaceScene only takes effect in the
 * next mainLoop, so a half-second fade, 30 frames long, starts in frame 2 and is over in frame 31;
 * most expected numbers follow from that.
 */
#include "engine/TransitionFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "tests/support/JournalScene.h"

namespace {

using engine::Director;

using testing_support::JournalScene;

// Keeps the overlay alpha of each frame.
class OverlayRecorder : public engine::Renderer {
public:
    // Adds the entry that fillFrame overwrites, so beginFrame has to come first; back() on an
    // empty vector is undefined.
    void beginFrame(const engine::Size&, const engine::Color4B&) override { alphas.push_back(-1); }
    void drawTriangles(const engine::Texture2D*, const engine::Vertex*, int) override {}
    void fillFrame(const engine::Color4B& color) override { alphas.back() = color.a; }
    void endFrame() override {}
    int getBatchCount() const override { return 0; }
    std::vector<int> alphas;  // -1: no overlay that frame
};

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a singleton, and the frame numbers in the cases rely on its count
        // starting again here.
        director->reset();
        a = JournalScene::createUpdating("A", &journal, &deaths);
        director->runWithScene(a);
        director->mainLoop(nullptr);  // frame 1
    }
    // Scenes are given pointers to journal and deaths, so they must be dropped while those members
    // still exist.
    void TearDown() override { director->reset(); }

    Director* director = Director::getInstance();
    std::vector<std::string> journal;
    int deaths = 0;
    // Holds no reference of its own: once the fade drops A this dangles, unless the case has
    // retained it.
    JournalScene* a = nullptr;
};

TEST_F(TransitionTest, HalfSecondFadeEntersAtOnceTicksBothAndSwapsOnItsLastFrame) {
    JournalScene* b = JournalScene::createUpdating("B", &journal, &deaths);
    director->replaceScene(engine::TransitionFade::create(0.5f, b));
    journal.clear();

    director->mainLoop(nullptr);  // frame 2: the fade starts
    EXPECT_EQ(journal, (std::vector<std::string>{"B:enter@2"}));
    EXPECT_TRUE(director->isInTransition());
    for (int frame = 3; frame <= 30; ++frame)
        director->mainLoop(nullptr);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(a->lastUpdate, 30u);  // both scenes tick during the fade
    EXPECT_EQ(b->lastUpdate, 30u);
    // Frames 2 to 30, so B is already ticked in the frame it enters.
    EXPECT_EQ(b->updates, 29);

    a->retain();
    director->mainLoop(nullptr);  // frame 31: thirty frames of fade are over
    // A is taken down completely, cleanup included, before B is told that the transition has
    // finished.
    EXPECT_EQ(journal, (std::vector<std::string>{"B:enter@2", "A:exitStart@31", "A:exit@31", "A:cleanup@31",
                                                 "B:finished@31"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(director->isInTransition());
    const int aUpdates = a->updates;
    director->mainLoop(nullptr);
    EXPECT_EQ(a->updates, aUpdates);  // gone from the frame
    EXPECT_EQ(b->lastUpdate, 32u);
    a->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(TransitionTest, OverlayRisesOnTheOldSceneAndFallsOnTheNew) {
    JournalScene* b = JournalScene::createUpdating("B", &journal, &deaths);
    director->replaceScene(engine::TransitionFade::create(0.5f, b));
    OverlayRecorder renderer;
    a->retain();  // read after it has left
    for (int frame = 2; frame <= 31; ++frame)
        director->mainLoop(&renderer);
    ASSERT_EQ(renderer.alphas.size(), 30u);
    // Frame 2 onwards: up to the middle, then down; frame 31 is the new scene alone.
    EXPECT_EQ(renderer.alphas.front(), 17);  // one frame of fifteen up
    // Index 14 is frame 16. From here the overlay falls by 255 / 15 = 17 a frame, so 14 frames
    // later it is 255 - 14 * 17 = 17.
    EXPECT_EQ(renderer.alphas[14], 255);     // the middle, 0.25 s in
    EXPECT_EQ(renderer.alphas[28], 17);
    EXPECT_EQ(renderer.alphas.back(), -1);
    for (size_t i = 1; i < 14; ++i)
        EXPECT_GT(renderer.alphas[i], renderer.alphas[i - 1]) << i;
    for (size_t i = 15; i < 29; ++i)
        EXPECT_LT(renderer.alphas[i], renderer.alphas[i - 1]) << i;
    EXPECT_EQ(a->draws, 14);  // frames 2 to 15
    EXPECT_EQ(b->draws, 16);  // frames 16 to 31
    a->release();
}

TEST_F(TransitionTest, TouchesAreNotDeliveredDuringTheFade) {
    JournalScene* b = JournalScene::createUpdating("B", &journal, &deaths);
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    int touchesA = 0, touchesB = 0;
    for (auto [scene, count] : {std::pair{static_cast<engine::Scene*>(a), &touchesA},
                                std::pair{static_cast<engine::Scene*>(b), &touchesB}}) {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        // count is a structured binding, so the pointer is copied into the lambda under its own
        // name; the callback then outlives the loop step.
        listener->onTouchesBegan = [count = count](const std::vector<engine::Touch*>&, engine::Event*) {
            ++*count;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, scene);
    }
    director->replaceScene(engine::TransitionFade::create(0.5f, b));
    for (int frame = 2; frame <= 31; ++frame) {
        // Input is sent before the frame runs, so in round 2 the fade is queued but has not begun
        // and A still hears the touch.
        dispatcher->dispatchTouch(engine::TouchPhase::Began, frame, {10, 10});
        dispatcher->dispatchTouch(engine::TouchPhase::Ended, frame, {10, 10});
        director->mainLoop(nullptr);
    }
    EXPECT_EQ(touchesA, 1);  // frame 2's input came before the fade began
    EXPECT_EQ(touchesB, 0);
    dispatcher->dispatchTouch(engine::TouchPhase::Began, 99, {10, 10});
    EXPECT_EQ(touchesB, 1);
    // Only touch 99 is down; had touches from the fade been left tracked, the count would be
    // higher.
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 1u);
}

TEST_F(TransitionTest, ReplacingDuringAFadeFinishesItFirst) {
    JournalScene* b = JournalScene::createUpdating("B", &journal, &deaths);
    director->replaceScene(engine::TransitionFade::create(0.5f, b));
    for (int i = 0; i < 5; ++i)
        director->mainLoop(nullptr);
    JournalScene* c = JournalScene::createUpdating("C", &journal, &deaths);
    director->replaceScene(engine::TransitionFade::create(0.5f, c));
    journal.clear();
    director->mainLoop(nullptr);  // frame 7
    // The first fade is cut short: A leaves and B finishes before C enters, so B is a complete
    // running scene when the second fade starts from it.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:exitStart@7", "A:exit@7", "A:cleanup@7", "B:finished@7",
                                                 "C:enter@7"}));
    EXPECT_EQ(deaths, 1);
    for (int i = 0; i < 40; ++i)
        director->mainLoop(nullptr);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(TransitionTest, PlainReplaceDuringAFadeLeavesNothingBehind) {
    JournalScene* b = JournalScene::createUpdating("B", &journal, &deaths);
    director->replaceScene(engine::TransitionFade::create(1.f, b));
    director->mainLoop(nullptr);
    JournalScene* c = JournalScene::createUpdating("C", &journal, &deaths);
    director->replaceScene(c);
    // Frame 3, far from the end of the 60-frame fade; A and B are both freed in this one step.
    director->mainLoop(nullptr);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(c->isTransitionFinished());
}

TEST_F(TransitionTest, ResetDuringAFadeDropsBothScenes) {
    director->replaceScene(
        engine::TransitionFade::create(0.5f, JournalScene::createUpdating("B", &journal, &deaths)));
    for (int i = 0; i < 3; ++i)
        director->mainLoop(nullptr);
    director->reset();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(TransitionTest, PausedDirectorHoldsTheFade) {
    JournalScene* b = JournalScene::createUpdating("B", &journal, &deaths);
    director->replaceScene(engine::TransitionFade::create(0.5f, b));
    director->mainLoop(nullptr);
    director->pause();
    // Sixty frames would be enough to end the 30-frame fade twice over if the pause did not hold
    // it.
    for (int i = 0; i < 60; ++i)
        director->mainLoop(nullptr);
    EXPECT_TRUE(director->isInTransition());
    director->resume();
    // Frame 2 has started the fade, so 29 more frames are what it still needs.
    for (int i = 0; i < 29; ++i)
        director->mainLoop(nullptr);
    EXPECT_EQ(director->getRunningScene(), b);
}

TEST(TransitionFadeCreate, NeedsAScene) {
    Director::getInstance()->reset();
    EXPECT_EQ(engine::TransitionFade::create(0.5f, nullptr), nullptr);
}

}  // namespace
