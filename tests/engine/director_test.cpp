/*
 * Drives the director frame by frame through mainLoop and checks scene changes, pausing, drawing,
 * screen sizes and the order of work within a frame. Scenes that log their life steps with a frame
 * number show both the order and the timing of a change. The director is a singleton, so the
 * fixtures reset it to give each test a frame count of zero and no scene. Most tests pass a null
 * renderer, which runs the frame's logic without drawing.
 */
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/platform/NullRenderer.h"

namespace {

using engine::Director;
using engine::Size;

// The trailing underscore keeps the fixture's name apart from the Director type used in its body.
class Director_ : public ::testing::Test {
protected:
    // Resetting before as well as after also protects these tests from state left by tests that
    // use other fixtures.
    void SetUp() override { director->reset(); }
    void TearDown() override { director->reset(); }
    Director* director = Director::getInstance();
    // Outlive the scenes, which TearDown's reset sends off.
    std::vector<std::string> journal;
    int deaths = 0;
};

// A scene that writes its life steps, with the frame they came in, to a journal.
class JournalScene : public engine::Scene {
public:
    // The scene keeps both pointers for its whole life, so journal and deaths must outlive it.
    // Callers that do not count destructions leave deaths out.
    static JournalScene* create(std::string name, std::vector<std::string>* journal, int* deaths = nullptr) {
        return engine::createAutoreleased(new JournalScene(std::move(name), journal, deaths),
                                          [](JournalScene* s) { return s->init(); });
    }
    ~JournalScene() override {
        if (deaths_)
            ++*deaths_;
    }
    // Entering steps run the base class first and then log, while leaving steps log first, so each
    // note is written while the base class is in its entered state.
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("finished");
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    JournalScene(std::string name, std::vector<std::string>* journal, int* deaths)
        : name_(std::move(name)), journal_(journal), deaths_(deaths) {}
    void note(const char* what) {
        // The total counts finished frames, so one is added to name the frame in progress. A scene
        // entered before the first mainLoop is therefore logged at frame 1.
        journal_->push_back(name_ + ":" + what + "@" +
                            std::to_string(Director::getInstance()->getTotalFrames() + 1));
    }
    std::string name_;
    std::vector<std::string>* journal_;
    int* deaths_;
};

struct ResolutionCase {
    const char* name;
    Size frame;
    engine::ResolutionPolicy policy;
    // Fixed width keeps 320 and scales the height by the frame's shape: 320 · 1334 / 750 =
    // 569.1733. Fixed height keeps 480 and gives 480 · 640 / 1136 = 270.4225 for the width. Exact
    // fit keeps both and ignores the shape.
    Size expected;
};

class DirectorResolution : public ::testing::TestWithParam<ResolutionCase> {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
};

TEST_P(DirectorResolution, VisibleSizeFollowsThePolicy) {
    const ResolutionCase& c = GetParam();
    Director* director = Director::getInstance();
    director->setFrameSize(c.frame);
    director->setDesignResolutionSize(320, 480, c.policy);
    EXPECT_NEAR(director->getVisibleSize().width, c.expected.width, 1e-3f);
    EXPECT_NEAR(director->getVisibleSize().height, c.expected.height, 1e-3f);
    EXPECT_EQ(director->getWinSize(), director->getVisibleSize());
    EXPECT_EQ(director->getVisibleOrigin(), engine::Vec2(0, 0));
    // Frame pixels per design unit across: 640 / 320 = 2 for the first phone.
    EXPECT_NEAR(director->getFrameScaleX(), c.frame.width / c.expected.width, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectorResolution,
    ::testing::Values(
        ResolutionCase{"phone_2_to_3", {640, 960}, engine::ResolutionPolicy::FIXED_WIDTH, {320, 480}},
        ResolutionCase{"tall_phone", {640, 1136}, engine::ResolutionPolicy::FIXED_WIDTH, {320, 568}},
        ResolutionCase{"hd_phone", {750, 1334}, engine::ResolutionPolicy::FIXED_WIDTH, {320, 569.1733f}},
        ResolutionCase{"tablet", {1536, 2048}, engine::ResolutionPolicy::FIXED_WIDTH, {320, 426.6667f}},
        ResolutionCase{"fixed_height", {640, 1136}, engine::ResolutionPolicy::FIXED_HEIGHT, {270.4225f, 480}},
        ResolutionCase{"exact_fit", {640, 1136}, engine::ResolutionPolicy::EXACT_FIT, {320, 480}}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return std::string(info.param.name); });

// The two sizes may arrive in either order. Setting the frame later must work out the visible size
// again: 320 · 1136 / 640 = 568.
TEST_F(Director_, FrameSizeAfterTheDesignSizeStillApplies) {
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setFrameSize({640, 1136});
    EXPECT_EQ(director->getVisibleSize(), Size(320, 568));
    director->setFrameSize({0, 10});  // refused
    EXPECT_EQ(director->getFrameSize(), Size(640, 1136));
}

TEST_F(Director_, ResetRestoresTheDefaults) {
    director->setFrameSize({100, 100});
    director->setContentScaleFactor(2.f);
    director->pause();
    director->stopAnimation();
    // Frames count even while paused and stopped, so this makes the total nonzero and gives the
    // reset something to clear.
    director->mainLoop(nullptr);
    director->reset();
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(director->getContentScaleFactor(), 1.f);
    EXPECT_EQ(director->getVisibleSize(), Size(320, 480));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_NEAR(director->getAnimationInterval(), 1.0 / 60.0, 1e-12);
}

TEST_F(Director_, RunWithSceneEntersAtOnceAndFinishesTheEnterTransition) {
    JournalScene* scene = JournalScene::create("A", &journal);
    director->runWithScene(scene);
    EXPECT_EQ(director->getRunningScene(), scene);
    // No mainLoop has run yet: the first scene enters inside runWithScene itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:enter@1", "A:finished@1"}));
    EXPECT_TRUE(scene->isRunning());
}

TEST_F(Director_, ReplaceSceneTakesEffectAtTheNextFrameAndReleasesTheOldScene) {
    director->runWithScene(JournalScene::create("A", &journal, &deaths));
    // Uses up frame 1, so the replacement is logged in frame 2 and cannot be confused with A's
    // entry.
    director->mainLoop(nullptr);
    JournalScene* b = JournalScene::create("B", &journal, &deaths);
    director->replaceScene(b);
    // The request is only noted here; the old scene stays until the next mainLoop.
    EXPECT_NE(director->getRunningScene(), b);
    director->mainLoop(nullptr);
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(deaths, 1);
    // The old scene has to leave and clean up completely before the new one enters, all within one
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"A:enter@1", "A:finished@1", "A:exitStart@2", "A:exit@2",
                                                 "A:cleanup@2", "B:enter@2", "B:finished@2"}));
}

TEST_F(Director_, OnlyTheLastOfSeveralReplacementsInAFrameRuns) {
    director->runWithScene(JournalScene::create("A", &journal, &deaths));
    director->replaceScene(JournalScene::create("B", &journal, &deaths));
    director->replaceScene(JournalScene::create("C", &journal, &deaths));
    director->mainLoop(nullptr);
    // A dies because it was replaced, and B because C took its place while it was still waiting. B
    // never entered.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(journal.back(), "C:finished@1");
}

TEST_F(Director_, FramesAreCountedWhilePausedOrStopped) {
    director->runWithScene(engine::Scene::create());
    director->mainLoop(nullptr);
    director->pause();
    director->mainLoop(nullptr);
    director->resume();
    director->stopAnimation();
    director->mainLoop(nullptr);
    // One frame running, one paused and one stopped. Entering the scene adds none of its own.
    EXPECT_EQ(director->getTotalFrames(), 3u);
}

TEST_F(Director_, PauseFreezesSchedulesAndActionsButTouchesArrive) {
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    int ticks = 0;
    // An interval of 0 asks for a call in every frame, so ticks counts the frames in which
    // schedules ran.
    scene->schedule([&](float) { ++ticks; }, 0.f, "tick");
    // 60 units in one second make 1 unit a frame, so the position tells how many steps the action
    // took.
    scene->runAction(engine::MoveBy::create(1.f, {60, 0}));
    int touches = 0;
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<engine::Touch*>&, engine::Event*) { ++touches; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);

    director->mainLoop(nullptr);  // the action's first step waits for the next frame
    director->mainLoop(nullptr);
    // The schedule ran in both frames but the action only in the second, hence two ticks and one
    // unit.
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(scene->getPositionX(), 1.f, 1e-4f);

    director->pause();
    for (int i = 0; i < 10; ++i)
        director->mainLoop(nullptr);
    // Touches go straight to the dispatcher and not through the frame's schedules, so a paused
    // game can still react to a resume button.
    director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, 0, {10, 10});
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(scene->getPositionX(), 1.f, 1e-4f);
    EXPECT_EQ(touches, 1);

    director->resume();
    director->mainLoop(nullptr);
    // One more tick and one more unit: the ten paused frames are not caught up.
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(scene->getPositionX(), 2.f, 1e-4f);
}

TEST_F(Director_, DrawsOnlyWhileAnimatingAndGivenARenderer) {
    director->setFrameSize({640, 1136});
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
    director->runWithScene(engine::Scene::create());
    engine::NullRenderer renderer;
    director->mainLoop(&renderer);
    EXPECT_EQ(renderer.getFrameCount(), 1);
    // The renderer receives the visible size after the policy was applied, 320 by 568, and not the
    // 320 by 480 that was asked for.
    EXPECT_EQ(renderer.getDesignSize(), Size(320, 568));
    director->stopAnimation();
    // Stopped, the frame still runs but nothing is drawn, so the renderer's count stays at 1.
    director->mainLoop(&renderer);
    EXPECT_EQ(renderer.getFrameCount(), 1);
    director->startAnimation();
    director->pause();  // drawing goes on while paused
    director->mainLoop(&renderer);
    EXPECT_EQ(renderer.getFrameCount(), 2);
}

TEST_F(Director_, InputComesBeforeTheFramesSchedules) {
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    bool touching = false;
    std::vector<bool> seen;
    scene->schedule([&](float) { seen.push_back(touching); }, 0.f, "step");
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<engine::Touch*>&, engine::Event*) { touching = true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    director->mainLoop(nullptr);
    // Sent between two frames, so the first call of the schedule still sees no touch and the
    // second one does.
    director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, 3, {1, 1});
    director->mainLoop(nullptr);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// An action started by a touch between frames must behave like one started during a frame: the
// next mainLoop leaves it at its start and the one after moves it by 60 / 60 = 1.
TEST_F(Director_, ActionStartedByInputTakesItsFirstStepInTheNextFrame) {
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(nullptr);
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [scene](const std::vector<engine::Touch*>&, engine::Event*) {
        scene->runAction(engine::MoveBy::create(1.f, {60, 0}));
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, 0, {1, 1});
    director->mainLoop(nullptr);
    EXPECT_EQ(scene->getPositionX(), 0.f);
    director->mainLoop(nullptr);
    EXPECT_NEAR(scene->getPositionX(), 1.f, 1e-4f);
}

TEST_F(Director_, ResetDropsSceneSchedulesListenersAndActions) {
    JournalScene* scene = JournalScene::create("A", &journal, &deaths);
    director->runWithScene(scene);
    // No frame runs in this test, so the schedule and the action are still pending when the reset
    // has to remove them.
    scene->schedule([](float) {}, 1.f, "k");
    scene->runAction(engine::MoveBy::create(1.f, {1, 1}));
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerTouchOneByOne::create(), scene);
    director->reset();
    // The destructor has run by the time reset returns, so no reference to the scene is left, not
    // even in the autorelease pool.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(director->getScheduler()->getScheduleCount(), 0u);
    EXPECT_EQ(director->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(Director_, NullScenesAreRefused) {
    director->runWithScene(nullptr);
    director->replaceScene(nullptr);
    director->mainLoop(nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    // A frame without a scene is still run and counted.
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

}  // namespace
