// Frame pacing: the window's own loop and pacer, run for a minute of made-up time on a simulated vsync
// display of 60, 75, 120 and 144 Hz (clock jitter, a few milliseconds of work a frame). Prints the worst gap
// between two shown frames away from the ideal 1/60 s, against one refresh of that display, and the
// simulation frames run against those the clock allows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/SimulatedDisplay.h"
#include "bench/BenchReport.h"

namespace {

constexpr double kSeconds = 60;
const int kRates[] = {60, 75, 120, 144};

void BM_PacingOnDisplay(benchmark::State& state) {
    const double hz = double(state.range(0));
    app::SimulatedDisplay::Setup setup;
    setup.refreshHz = hz;
    setup.seconds = kSeconds;
    double worst = 0, frames = 0;
    for (auto _ : state) {
        app::SimulatedDisplay display(setup);
        app::runOnSimulatedDisplay(display, hz);
        worst = display.worstIntervalError();
        frames = display.frames();
    }
    state.counters["worst_off_ms"] = worst * 1e3;
    state.counters["of_a_refresh"] = worst * hz;
    // The first frame runs at once, before any time has passed.
    state.counters["frames_per_clock"] = (frames - 1) / (kSeconds * 60.0);
}

BENCHMARK(BM_PacingOnDisplay)->Arg(60)->Arg(75)->Arg(120)->Arg(144)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Ratio> ratios;
    for (const int hz : kRates) {
        const std::string run = "BM_PacingOnDisplay/" + std::to_string(hz) + "/iterations:1";
        ratios.push_back(
            bench::counterLine("pacing " + std::to_string(hz) + " Hz: worst shown interval off 1/60 s, ms",
                               run, "worst_off_ms", 1000.0 / hz, ""));
        ratios.push_back(bench::counterLine(
            "pacing " + std::to_string(hz) + " Hz: simulation frames / those the clock allows", run,
            "frames_per_clock", 1.0));
    }
    return bench::runAndReport(argc, argv, ratios);
}
