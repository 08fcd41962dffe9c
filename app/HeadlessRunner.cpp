/*
 * Runs the whole program in one call, from silent audio and frame size through launch to the last
 * output. Frame size, clock and renderer are in place before the application launches, so its
 * start-up code already sees them. The loop then steps the runner with no waiting, and a failed
 * output turns the exit code into a failure without stopping the run.
 */
#include "app/HeadlessRunner.h"

#include <memory>

#include "app/FrameRunner.h"
#include "app/Program.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/platform/NullRenderer.h"
#include "engine/platform/SdlRenderer.h"

namespace app {

int runHeadless(const Options& options, ProgramApplication& program, std::vector<ScriptEvent> script) {
    engine::AudioEngine::useRecordingBackend();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(float(options.windowWidth), float(options.windowHeight)));

    FrameRunner runner(options, std::move(script), *program.application);
    // The clock starts at the real time of launch and then follows the frames, so waits play out alike.
    engine::Clock::useFrameTime(engine::Clock::now(),
                                [&runner] { return static_cast<uint64_t>(runner.frame()); });
    // Declared after the runner, so it is destroyed first, on the early returns too: the clock
    // lets go of the lambda while the runner it refers to still exists.
    struct ClockBack {
        ~ClockBack() { engine::Clock::useSystemTime(); }  // the runner it reads goes with this scope
    } clockBack;

    std::unique_ptr<engine::SdlRenderer> software;
    engine::NullRenderer nullRenderer;
    // Frames always get a renderer; the null one stands in unless a screenshot file is named.
    engine::Renderer* renderer = &nullRenderer;
    if (!options.screenshotFile.empty()) {
        software = engine::SdlRenderer::createSoftware(options.windowWidth, options.windowHeight);
        if (!software) {
            engine::log("quillora: the software renderer could not be made");
            return kExitFailure;
        }
        renderer = software.get();
    }

    program.application->initGLContextAttrs();
    if (!program.application->applicationDidFinishLaunching()) {
        engine::log("quillora: start-up failed");
        return kExitFailure;
    }

    bool outputsOk = true;
    while (!runner.done()) {
        runner.step(renderer);
        // The call comes before && so that later outputs are still written after one has failed.
        outputsOk = runner.writePeriodicOutputs(software.get()) && outputsOk;
    }
    outputsOk = runner.writeFinalOutputs(software.get()) && outputsOk;
    return outputsOk ? kExitOk : kExitFailure;
}

}  // namespace app
