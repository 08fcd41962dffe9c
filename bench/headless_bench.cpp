// Headless frames of the program's first scene (the title): simulated only, visited by the null renderer,
// and drawn by the software renderer at 640 x 960. Printed as multiples of real time (60 frames a second).
// The same for a busy stage frame is in stage_bench.cpp.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/ApplicationFactory.h"
#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/platform/NullRenderer.h"
#include "engine/platform/SdlRenderer.h"

namespace {

enum class Drawing { None, Null, Software };

// Shared body of the three benchmarks. Start-up happens before the timed loop, so only frames are
// measured, and the scene carries on from one iteration to the next instead of starting afresh.
void runFrames(benchmark::State& state, Drawing drawing) {
    bench::prepareEngine();
    // Chosen before the application launches, so that start-up already runs on the recording
    // backend.
    engine::AudioEngine::useRecordingBackend();
    app::ProgramApplication program = app::createApplication();
    if (!program.application->applicationDidFinishLaunching()) {
        state.SkipWithError("start-up failed");
        return;
    }
    engine::NullRenderer nullRenderer;
    std::unique_ptr<engine::SdlRenderer> software;
    // Stays null for Drawing::None, which makes mainLoop simulate the frame without drawing it.
    engine::Renderer* renderer = nullptr;
    if (drawing == Drawing::Null)
        renderer = &nullRenderer;
    if (drawing == Drawing::Software) {
        software = engine::SdlRenderer::createSoftware(640, 960);
        renderer = software.get();
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state)
        director->mainLoop(renderer);
    state.SetItemsProcessed(state.iterations());
    // The engine is reset while the software renderer still exists; the renderer goes only
    // afterwards.
    bench::resetEngine();
    software.reset();
}

void BM_HeadlessFrameNoDrawing(benchmark::State& state) {
    runFrames(state, Drawing::None);
}
void BM_HeadlessFrameNullRenderer(benchmark::State& state) {
    runFrames(state, Drawing::Null);
}
void BM_HeadlessFrameSoftware(benchmark::State& state) {
    runFrames(state, Drawing::Software);
}

// main looks these up by function name, so renaming one means changing its string there too.
BENCHMARK(BM_HeadlessFrameNoDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessFrameNullRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessFrameSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // One frame's share of real time, about 16667 us. A frame that takes 10 us therefore runs at
    // about 1667 times real time; the figure of 2000 below corresponds to about 8.3 us a frame,
    // and 1 to the full 16.7 ms. The null renderer's row passes nullopt, so it carries no such
    // figure.
    constexpr double kFrame = 1.0 / 60.0;
    return bench::runAndReport(
        argc, argv,
        {bench::againstSeconds("title frame, simulated only: x real time", "BM_HeadlessFrameNoDrawing",
                               kFrame, 2000, true),
         bench::againstSeconds("title frame, null renderer: x real time", "BM_HeadlessFrameNullRenderer",
                               kFrame, std::nullopt, true),
         bench::againstSeconds("title frame, software renderer 640x960: x real time",
                               "BM_HeadlessFrameSoftware", kFrame, 1, true)});
}
