// A busy stage frame: a challenge run of stage 1 in the storm world (rope across the screen, three bar pairs,
// rain and thunder, score), flown by a scripted finger, simulated and drawn. Simulated only, visited by the
// null renderer, drawn by SDL's software renderer at 640 x 960, and drawn by SDL's OpenGL renderer in a
// 640 x 960 window on the Xvfb display that scripts/run-bench starts (Mesa's llvmpipe, no GPU).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/BenchReport.h"
#include "bench/BenchScene.h"
#include "bench/GlWindow.h"
#include "bench/StageRun.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/platform/NullRenderer.h"
#include "engine/platform/SdlRenderer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kGlBudgetSeconds = 0.002;

// A run that has ended is replaced outside the timing, so every timed frame is one of full play; false (and
// the benchmark skipped) when it cannot be.
bool keepPlaying(benchmark::State& state, bench::StageRun& run, engine::Renderer* renderer) {
    if (!run.isOver())
        return true;
    state.PauseTiming();
    const bool restarted = run.restart(renderer);
    state.ResumeTiming();
    if (!restarted)
        state.SkipWithError("the stage could not be restarted");
    return restarted;
}

// Frames of play, each timed alone: the autopilot deciding the finger is the player, not the frame.
void flyFrames(benchmark::State& state, engine::Renderer* renderer, bench::StageRun& run) {
    for (auto _ : state) {
        run.moveFinger();
        const auto start = std::chrono::steady_clock::now();
        run.runFrame(renderer);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!keepPlaying(state, run, renderer))
            return;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["points"] = run.getPoints();
    state.counters["restarts"] = run.getRestarts();
}

void BM_StormFrameSimulated(benchmark::State& state) {
    bench::StageRun run;
    if (!run.begin(nullptr)) {
        state.SkipWithError("the stage could not be started");
        return;
    }
    flyFrames(state, nullptr, run);
}

void BM_StormFrameNullRenderer(benchmark::State& state) {
    engine::NullRenderer renderer;
    bench::StageRun run;
    if (!run.begin(&renderer)) {
        state.SkipWithError("the stage could not be started");
        return;
    }
    flyFrames(state, &renderer, run);
    state.counters["triangles"] = renderer.getTriangleCount();
    state.counters["batches"] = renderer.getBatchCount();
}

void BM_StormFrameSoftware(benchmark::State& state) {
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createSoftware(kWidth, kHeight);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    {
        bench::StageRun run;
        if (!run.begin(renderer.get())) {
            state.SkipWithError("the stage could not be started");
            return;
        }
        flyFrames(state, renderer.get(), run);
        state.counters["triangles"] = renderer->getTriangleCount();
        state.counters["batches"] = renderer->getBatchCount();
    }
}

// Each busy frame is followed by an empty one (clear and present, nothing drawn) in the same window; both
// are timed the same way (no vsync, ending with the present), so a busy machine slows both alike and their
// ratio stays fair. The benchmark's time is the busy frame's alone.
void BM_StormFrameOpenGL(benchmark::State& state) {
    bench::GlWindow window;
    std::string why;
    if (!window.open(kWidth, kHeight, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    {
        bench::StageRun run;
        if (!run.begin(window.renderer())) {
            state.SkipWithError("the stage could not be started");
            return;
        }
        engine::SdlRenderer* renderer = window.renderer();
        const engine::Size design = engine::Director::getInstance()->getVisibleSize();
        double busy = 0, empty = 0;
        int triangles = 0, batches = 0;
        for (auto _ : state) {
            // The autopilot's finger is the platform's input, not the frame: it moves before the timing, as
            // the empty frame has none.
            run.moveFinger();
            auto start = std::chrono::steady_clock::now();
            run.runFrame(renderer);
            const double busySeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            triangles = renderer->getTriangleCount();
            batches = renderer->getBatchCount();
            start = std::chrono::steady_clock::now();
            renderer->beginFrame(design, engine::Color4B(0, 0, 0, 255));
            renderer->endFrame();
            empty += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            busy += busySeconds;
            state.SetIterationTime(busySeconds);
            if (!keepPlaying(state, run, renderer))
                return;
        }
        const double n = double(state.iterations());
        state.counters["empty_us"] = empty / n * 1e6;
        state.counters["busy_per_empty"] = empty > 0 ? busy / empty : 0;
        state.counters["triangles"] = triangles;
        state.counters["batches"] = batches;
    }
    state.SetLabel(window.glName());
}

// The same window showing an empty scene: the fixed cost of clearing and presenting a 640 x 960 frame.
void BM_EmptyFrameOpenGL(benchmark::State& state) {
    bench::GlWindow window;
    std::string why;
    if (!window.open(kWidth, kHeight, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    bench::prepareEngine();
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* scene = engine::Scene::create())
        director->runWithScene(scene);
    for (auto _ : state)
        director->mainLoop(window.renderer());
    state.SetLabel(window.glName());
    bench::resetEngine();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_StormFrameSimulated", BM_StormFrameSimulated)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_StormFrameNullRenderer", BM_StormFrameNullRenderer)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BM_StormFrameSoftware", BM_StormFrameSoftware)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    std::vector<std::string> notes;
    const std::string noDisplay = bench::GlWindow::unavailableReason();
    if (noDisplay.empty()) {
        benchmark::RegisterBenchmark("BM_StormFrameOpenGL", BM_StormFrameOpenGL)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark("BM_EmptyFrameOpenGL", BM_EmptyFrameOpenGL)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    } else {
        notes.push_back("busy stage frame, OpenGL (llvmpipe) 640x960: skipped: " + noDisplay);
    }
    const std::vector<bench::Ratio> ratios = {
        bench::againstSeconds("busy stage frame, simulated only: x real time",
                              "BM_StormFrameSimulated/manual_time", kFrame, 2000, true),
        bench::againstSeconds("busy stage frame, null renderer: x real time",
                              "BM_StormFrameNullRenderer/manual_time", kFrame, std::nullopt, true),
        bench::againstSeconds("busy stage frame, software renderer 640x960: x real time",
                              "BM_StormFrameSoftware/manual_time", kFrame, 2, true),
        bench::againstSeconds("busy stage frame, OpenGL (llvmpipe) 640x960 / 2 ms",
                              "BM_StormFrameOpenGL/manual_time", kGlBudgetSeconds, 1, false),
        bench::counterLine("busy stage frame, OpenGL / an empty frame's clear and present, same run",
                           "BM_StormFrameOpenGL/manual_time", "busy_per_empty", 1.6),
        bench::againstSeconds("of which clearing and presenting an empty frame / 2 ms",
                              "BM_EmptyFrameOpenGL/real_time", kGlBudgetSeconds, std::nullopt, false),
    };
    return bench::runAndReport(argc, argv, ratios, notes);
}
