/*
 * Steps a FrameRunner by hand and checks the order in which scripted input, lifecycle calls, frame
 * counting and output files happen. The runner works on the engine's single Director, so the
 * fixture resets it around each test and gives it an empty scene. Tests fill in the options first,
 * build the runner, call step once per frame, and only then ask for periodic or final outputs.
 */
#include "app/FrameRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tests/support/Paths.h"

namespace {

// An application that only writes down what the runner tells it.
class LifecycleLog : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        // Stops the director as well as noting the call, so the frames between background and
        // foreground run with the animation really stopped.
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        engine::Director::getInstance()->startAnimation();
    }
    std::vector<std::string> calls;
};

class FrameRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        // Reset on both sides of a test: the director is shared by the whole process, and a scene,
        // pause or frame count left behind would change the next result.
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        // The log setting is global too, so it is put back for the tests that follow.
        engine::setLogToStderr(true);
    }

    // A function that returns a value cannot use ASSERT, so a script that does not parse is
    // recorded as a failure and an empty list is returned.
    std::vector<app::ScriptEvent> script(const char* text) {
        auto parsed = app::parseInputScript(text, "test");
        EXPECT_TRUE(parsed.events) << parsed.error;
        return parsed.events ? *parsed.events : std::vector<app::ScriptEvent>{};
    }
    size_t fingersDown() const {
        return engine::Director::getInstance()->getEventDispatcher()->getActiveTouchCount();
    }

    app::Options options;
    LifecycleLog application;
};

TEST_F(FrameRunnerTest, EventsArriveBeforeTheirFrameAndLifecycleCallsAreNotRepeated) {
    // Each script line begins with the frame it belongs to, counted from 1. The background and
    // foreground lines are doubled on purpose, to show that a repeat does not reach the
    // application.
    app::FrameRunner runner(options,
                            script("1 down 0 5 5\n"
                                   "3 background\n"
                                   "3 background\n"
                                   "5 down 1 10 10\n"
                                   "6 foreground\n"
                                   "6 foreground\n"),
                            application);
    runner.step(nullptr);
    EXPECT_EQ(runner.frame(), 1);
    EXPECT_EQ(fingersDown(), 1u);
    // Frames 2 and 3; the background events come with the second of these.
    runner.step(nullptr);
    runner.step(nullptr);
    EXPECT_TRUE(runner.inBackground());
    EXPECT_EQ(fingersDown(), 0u) << "going to the background lifts the fingers";
    // Frames 4 and 5, both with the animation stopped; the new finger goes down at 5.
    runner.step(nullptr);
    runner.step(nullptr);
    EXPECT_EQ(fingersDown(), 1u) << "touches still arrive while the animation is stopped";
    runner.step(nullptr);
    EXPECT_FALSE(runner.inBackground());
    // Comparing the whole list checks the order and the number of calls together.
    EXPECT_EQ(application.calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(FrameRunnerTest, FramesAreCountedWhilePausedOrStopped) {
    options.frames = 4;
    app::FrameRunner runner(options, {}, application);
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    // One paused frame, then three stopped ones, make up the limit of four.
    runner.step(nullptr);
    director->stopAnimation();
    runner.step(nullptr);
    runner.step(nullptr);
    EXPECT_FALSE(runner.done());
    runner.step(nullptr);
    EXPECT_TRUE(runner.done());
    EXPECT_EQ(runner.frame(), 4);
    // The director's own total has to keep step with the runner, even though it was paused or
    // stopped throughout.
    EXPECT_EQ(director->getTotalFrames(), 4u);
}

TEST_F(FrameRunnerTest, TheDirectorEndingTheRunStopsIt) {
    app::FrameRunner runner(options, {}, application);  // no frame limit
    runner.step(nullptr);
    EXPECT_FALSE(runner.done());
    engine::Director::getInstance()->end();
    // The end is seen at once, without another step.
    EXPECT_TRUE(runner.done());
}

TEST_F(FrameRunnerTest, DumpsEveryNFramesAndAtTheEndOnlyWithoutAPeriod) {
    testing_support::TempDir dir;
    options.dumpSceneFile = dir.file("scene.json");
    options.dumpEvery = 2;
    app::FrameRunner runner(options, {}, application);
    for (int i = 0; i < 5; ++i) {
        runner.step(nullptr);
        // True also on frames 1, 3 and 5, where nothing is due: the result reports failure, not
        // whether a file was written.
        EXPECT_TRUE(runner.writePeriodicOutputs(nullptr));
    }
    // With a period set, the final call adds nothing, so frame 5 leaves no file and the plain name
    // is never used.
    EXPECT_TRUE(runner.writeFinalOutputs(nullptr));
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(dir.file("scene-000002.json")));
    EXPECT_TRUE(fs::exists(dir.file("scene-000004.json")));
    EXPECT_FALSE(fs::exists(dir.file("scene-000005.json")));
    EXPECT_FALSE(fs::exists(dir.file("scene.json")));

    // Without a period it is the other way round: the periodic call writes nothing and the final
    // one uses the name as given, with no frame number.
    app::Options once;
    once.dumpSceneFile = dir.file("once.json");
    app::FrameRunner single(once, {}, application);
    single.step(nullptr);
    EXPECT_TRUE(single.writePeriodicOutputs(nullptr));
    EXPECT_FALSE(fs::exists(dir.file("once.json")));
    EXPECT_TRUE(single.writeFinalOutputs(nullptr));
    EXPECT_TRUE(fs::exists(dir.file("once.json")));
}

TEST_F(FrameRunnerTest, AScreenshotWithNothingDrawnFails) {
    testing_support::TempDir dir;
    options.screenshotFile = dir.file("shot.png");
    app::FrameRunner runner(options, {}, application);
    runner.step(nullptr);
    // A screenshot that cannot be made must show up in the result rather than pass unnoticed.
    EXPECT_FALSE(runner.writeFinalOutputs(nullptr));
}

}  // namespace
