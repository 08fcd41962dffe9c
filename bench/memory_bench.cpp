// Memory over a long run: ten minutes of simulated play (36000 frames, drawn by the null renderer) of the
// free-running stage in the storm world, flown by the scripted finger and restarted whenever it ends; once
// as one long flight, once crashed every 30 seconds so that runs, endings and new scenes come and go.
// Resident memory and live allocations (operator new minus delete) after minute 1 are compared with those
// after minute 10; the live count is averaged over each minute's last ten seconds, since drops, segments and
// the ending come and go.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "bench/StageRun.h"
#include "engine/AudioEngine.h"
#include "engine/platform/NullRenderer.h"

namespace {

constexpr int kFramesPerMinute = 3600;
constexpr int kMinutes = 10;
constexpr int kAveragedFrames = 600;
constexpr int kCrashEveryFrames = 1800;
// Growth within this is noise: the drops, segments and overlays alive at one moment or another.
constexpr double kNoise = 1.02;

double residentMegabytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

struct Minute {
    double resident = 0;  // MB at its end
    double meanLive = 0;  // over its last ten seconds
    int64_t lowest = 0;   // over its last ten seconds
    int64_t highest = 0;
};

void BM_LongRunMemory(benchmark::State& state) {
    const bool crashing = state.range(0) != 0;
    engine::NullRenderer renderer;
    bench::StageRun run;
    if (!run.begin(&renderer)) {
        state.SkipWithError("the stage could not be started");
        return;
    }
    // One whole run with its ending first, so that what an ending loads once is already there at minute 1.
    run.crash();
    if (!run.restart(&renderer)) {
        state.SkipWithError("the stage could not be restarted");
        return;
    }
    Minute first, last;
    for (auto _ : state) {
        for (int minute = 1; minute <= kMinutes; ++minute) {
            Minute m;
            double sum = 0;
            for (int frame = 0; frame < kFramesPerMinute; ++frame) {
                if (crashing && frame % kCrashEveryFrames == kCrashEveryFrames - 1)
                    run.crash();
                run.step(&renderer);
                // The recording audio backend keeps every call it is given; the game keeps none of them.
                engine::AudioEngine::clearRecordedCalls();
                if (run.isOver() && !run.restart(&renderer)) {
                    state.SkipWithError("the stage could not be restarted");
                    return;
                }
                if (frame < kFramesPerMinute - kAveragedFrames)
                    continue;
                const int64_t live = bench::allocationCounts().live();
                m.lowest = sum == 0 ? live : std::min(m.lowest, live);
                m.highest = sum == 0 ? live : std::max(m.highest, live);
                sum += double(live);
            }
            m.meanLive = sum / kAveragedFrames;
            m.resident = residentMegabytes();
            if (minute == 1)
                first = m;
            last = m;
        }
    }
    state.counters["rss_1min_MB"] = first.resident;
    state.counters["rss_10min_MB"] = last.resident;
    state.counters["live_1min"] = first.meanLive;
    state.counters["live_10min"] = last.meanLive;
    state.counters["live_spread_1min"] = double(first.highest - first.lowest);
    state.counters["rss_growth"] = first.resident > 0 ? last.resident / first.resident : 0;
    state.counters["live_growth"] = first.meanLive > 0 ? last.meanLive / first.meanLive : 0;
    state.counters["points"] = run.getPoints();
    state.counters["restarts"] = run.getRestarts();
}

BENCHMARK(BM_LongRunMemory)
    ->ArgName("crashing")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Ratio> ratios;
    for (const char* arg : {"0", "1"}) {
        const std::string name = std::string("BM_LongRunMemory/crashing:") + arg + "/iterations:1";
        const std::string run = arg[0] == '0' ? "long run, one flight" : "long run, a crash every 30 s";
        ratios.push_back(
            bench::counterLine(run + ": resident memory, 10 min / 1 min", name, "rss_growth", kNoise));
        ratios.push_back(
            bench::counterLine(run + ": live allocations, 10 min / 1 min", name, "live_growth", kNoise));
    }
    return bench::runAndReport(argc, argv, ratios);
}
