// A busy stage frame: a challenge run of stage 1 in the storm world (rope across the screen, three bar pairs,
// rain and thunder, score), flown by a scripted finger, simulated and drawn. Simulated only, visited by the
// null renderer, drawn by SDL's software renderer at 640 x 960, and drawn by SDL's OpenGL renderer in a
// 640 x 960 window on the Xvfb display that scripts/run-bench starts (Mesa's llvmpipe, no GPU).
#include <benchmark/benchmark.h>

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

// Frames of play; a run that ends is replaced outside the timing, so every timed frame is one of full play.
void flyFrames(benchmark::State& state, engine::Renderer* renderer, bench::StageRun& run) {
    for (auto _ : state) {
        run.step(renderer);
        if (run.isOver()) {
            state.PauseTiming();
            const bool restarted = run.restart(renderer);
            state.ResumeTiming();
            if (!restarted) {
                state.SkipWithError("the stage could not be restarted");
                return;
            }
        }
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
        flyFrames(state, window.renderer(), run);
        state.counters["triangles"] = window.renderer()->getTriangleCount();
        state.counters["batches"] = window.renderer()->getBatchCount();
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
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StormFrameNullRenderer", BM_StormFrameNullRenderer)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_StormFrameSoftware", BM_StormFrameSoftware)
        ->Unit(benchmark::kMicrosecond);
    std::vector<std::string> notes;
    const std::string noDisplay = bench::GlWindow::unavailableReason();
    if (noDisplay.empty()) {
        benchmark::RegisterBenchmark("BM_StormFrameOpenGL", BM_StormFrameOpenGL)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_EmptyFrameOpenGL", BM_EmptyFrameOpenGL)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    } else {
        notes.push_back("busy stage frame, OpenGL (llvmpipe) 640x960: skipped: " + noDisplay);
    }
    const std::vector<bench::Ratio> ratios = {
        bench::againstSeconds("busy stage frame, simulated only: x real time", "BM_StormFrameSimulated",
                              kFrame, 2000, true),
        bench::againstSeconds("busy stage frame, null renderer: x real time", "BM_StormFrameNullRenderer",
                              kFrame, std::nullopt, true),
        bench::againstSeconds("busy stage frame, software renderer 640x960: x real time",
                              "BM_StormFrameSoftware", kFrame, 1, true),
        bench::againstSeconds("busy stage frame, OpenGL (llvmpipe) 640x960 / 2 ms",
                              "BM_StormFrameOpenGL/real_time", kGlBudgetSeconds, 1, false),
        bench::againstSeconds("of which clearing and presenting an empty frame / 2 ms",
                              "BM_EmptyFrameOpenGL/real_time", kGlBudgetSeconds, std::nullopt, false),
    };
    return bench::runAndReport(argc, argv, ratios, notes);
}
