// Input latency: touches come from SDL's event queue (pushed at odd moments by another thread, as a touch
// screen's would arrive) into the window's own paced loop playing a stage in the OpenGL window on the bench's
// Xvfb display. For each touch: the time from the event's arrival to the start of the frame that applies
// it, and to the end of that frame's present, which shows its effect.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/PacedLoop.h"
#include "bench/BenchReport.h"
#include "bench/GlWindow.h"
#include "bench/StageRun.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/platform/SdlRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr int kTouches = 60;
const engine::Vec2 kFingerPoint(160.f, 200.f);

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The paced loop on the real clock and the window, with the touches SDL hands it.
class TouchLoop : public app::PacedLoopHost {
public:
    TouchLoop(bench::StageRun& run, engine::SdlRenderer& renderer, const std::vector<Clock::time_point>& sent)
        : run_(run), renderer_(renderer), sent_(sent) {}

    double now() override { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
    // As the window's loop waits.
    void waitFor(double seconds) override { app::sleepSeconds(seconds); }
    void pollInput() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERUP)
                continue;
            // The finger id is the touch's number; its push time is the event's own timestamp, finer.
            const int touch = int(e.tfinger.fingerId);
            engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(
                e.type == SDL_FINGERDOWN ? engine::TouchPhase::Began : engine::TouchPhase::Ended, 1,
                kFingerPoint);
            waiting_.push_back(touch);
        }
    }
    bool running() override { return done_ < kTouches; }
    bool allFramesRun() override { return false; }
    void runFrame(bool show) override {
        const auto start = Clock::now();
        run_.runFrame(show ? &renderer_ : nullptr);
        const auto end = Clock::now();
        for (const int touch : waiting_) {
            ++done_;
            // A touch that came while a new run was being set up waited for that, not for the loop.
            if (sent_[size_t(touch)] < restarted_)
                continue;
            toFrame_.push_back(msBetween(sent_[size_t(touch)], start));
            unshown_.push_back(touch);
        }
        waiting_.clear();
        // A frame of a catch-up batch is not drawn: its touches show with the batch's last frame.
        if (show) {
            for (const int touch : unshown_)
                toPresent_.push_back(msBetween(sent_[size_t(touch)], end));
            unshown_.clear();
        }
        if (run_.isOver()) {
            run_.restart(&renderer_);
            restarted_ = Clock::now();
        }
    }

    const std::vector<double>& toFrame() const { return toFrame_; }
    const std::vector<double>& toPresent() const { return toPresent_; }

private:
    bench::StageRun& run_;
    engine::SdlRenderer& renderer_;
    const std::vector<Clock::time_point>& sent_;
    std::vector<int> waiting_;
    std::vector<int> unshown_;  // applied, not yet presented
    Clock::time_point restarted_;
    std::vector<double> toFrame_, toPresent_;
    int done_ = 0;
};

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

double worst(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void BM_TouchLatencyOpenGL(benchmark::State& state) {
    bench::GlWindow window;
    std::string why;
    if (!window.open(kWidth, kHeight, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    bench::StageRun run;
    if (!run.begin(window.renderer())) {
        state.SkipWithError("the stage could not be started");
        return;
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<double> toFrame, toPresent;
    for (auto _ : state) {
        std::vector<Clock::time_point> sent(kTouches);
        TouchLoop loop(run, *window.renderer(), sent);
        // Touches at odd moments against the 1/60 s beat: every 37 ms, down and up in turn.
        std::thread finger([&] {
            for (int i = 0; i < kTouches; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(37));
                SDL_Event e{};
                e.type = i % 2 == 0 ? SDL_FINGERDOWN : SDL_FINGERUP;
                e.tfinger.fingerId = i;
                e.tfinger.x = 0.5f;
                e.tfinger.y = 0.8f;
                sent[size_t(i)] = Clock::now();
                SDL_PushEvent(&e);
            }
        });
        app::FramePacer pacer;
        app::runPacedLoop(loop, pacer);
        finger.join();
        toFrame = loop.toFrame();
        toPresent = loop.toPresent();
    }
    state.counters["to_frame_mean_ms"] = mean(toFrame);
    state.counters["to_frame_worst_ms"] = worst(toFrame);
    state.counters["to_present_mean_ms"] = mean(toPresent);
    state.counters["to_present_worst_ms"] = worst(toPresent);
    state.SetLabel(window.glName());
}

}  // namespace

int main(int argc, char** argv) {
    constexpr double kFrameMs = 1000.0 / 60.0;
    std::vector<std::string> notes;
    const std::string noDisplay = bench::GlWindow::unavailableReason();
    if (noDisplay.empty()) {
        benchmark::RegisterBenchmark("BM_TouchLatencyOpenGL", BM_TouchLatencyOpenGL)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    } else {
        notes.push_back("touch latency: skipped: " + noDisplay);
    }
    const char* run = "BM_TouchLatencyOpenGL/iterations:1";
    // Applied in the next frame to start: at most one frame's wait, and a millisecond for the system to wake
    // the loop from its wait; shown by that frame's present, or the next one's when it is not drawn.
    constexpr double kWakeMs = 1.0;
    return bench::runAndReport(argc, argv,
                               {bench::counterLine("touch to the frame that applies it, mean, ms", run,
                                                   "to_frame_mean_ms", std::nullopt, ""),
                                bench::counterLine("touch to the frame that applies it, worst, ms", run,
                                                   "to_frame_worst_ms", kFrameMs + kWakeMs, ""),
                                bench::counterLine("touch to that frame's present, mean, ms", run,
                                                   "to_present_mean_ms", std::nullopt, ""),
                                bench::counterLine("touch to that frame's present, worst, ms", run,
                                                   "to_present_worst_ms", 2 * kFrameMs + kWakeMs, "")},
                               notes);
}
