// The window's loop and its pacer, driven by a made-up clock and a made-up vsync display: one simulation
// frame per 1/60 s on 60, 75, 120 and 144 Hz, never faster than the clock, each shown frame within one
// refresh of the ideal interval, and a stalled machine catching up a few frames before dropping time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/FramePacer.h"
#include "app/PacedLoop.h"
#include "app/SimulatedDisplay.h"

namespace {

using app::FramePacer;

using Display = app::SimulatedDisplay;

void run(Display& display, double reportedHz) {
    app::runOnSimulatedDisplay(display, reportedHz);
}

TEST(FramePacing, SixtyFramesASecondOnEveryDisplayWithinOneRefresh) {
    struct Case {
        double refreshHz;
        double reportedHz;
        double workSeconds;
    };
    const Case cases[] = {
        {60, 60, 0.002},   {75, 75, 0.002},    {120, 120, 0.002}, {144, 144, 0.002}, {60, 60, 0.012},
        {144, 144, 0.005}, {59.94, 60, 0.002}, {60, 0, 0.002},    {144, 0, 0.002},   {60, 59, 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.refreshHz << " Hz (said " << c.reportedHz << "), work " << c.workSeconds);
        Display::Setup setup;
        setup.refreshHz = c.refreshHz;
        setup.workSeconds = c.workSeconds;
        Display display(setup);
        run(display, c.reportedHz);
        // Never ahead of the clock (beyond the first frame, run at once), never more than a little behind.
        EXPECT_LE(display.maxAhead(), 1.0 + 1e-6);
        EXPECT_NEAR(display.frames(), setup.seconds / FramePacer::kTick, 3.0);
        EXPECT_LE(display.worstIntervalError(), 1.0 / c.refreshHz + 1e-6);
    }
}

TEST(FramePacing, AStallCatchesUpAFewFramesThenDropsTheRest) {
    Display::Setup setup;
    setup.seconds = 3;
    Display display(setup);
    display.stallOnce(60, 0.5);  // half a second lost in frame 60
    run(display, 60);
    // The turn after the stall runs the most it may catch up, drawing only the last; then one a refresh.
    const std::vector<int>& shown = display.shownFrames();
    const auto after = std::find_if(shown.begin(), shown.end(), [](int f) { return f > 60; });
    ASSERT_NE(after, shown.end());
    EXPECT_EQ(*after, 60 + FramePacer::kMaxCatchUpFrames);
    ASSERT_NE(after + 1, shown.end());
    EXPECT_EQ(*(after + 1), *after + 1);
    // 0.5 s is 30 frames; all but the few caught up are gone for good.
    EXPECT_NEAR(display.frames(), (setup.seconds - 0.5) / FramePacer::kTick + FramePacer::kMaxCatchUpFrames,
                3.0);
}

TEST(FramePacer, FirstFrameAtOnceThenByTheClock) {
    struct Case {
        const char* name;
        std::vector<double> times;
        std::vector<int> due;
    };
    const double t = FramePacer::kTick;
    const Case cases[] = {
        {"one a tick", {0, t, 2 * t, 3 * t}, {1, 1, 1, 1}},
        {"half ticks", {0, t / 2, t, 1.5 * t, 2 * t}, {1, 0, 1, 0, 1}},
        {"a 30 Hz display, two a call", {0, 2 * t, 4 * t}, {1, 2, 2}},
        {"behind two", {0, 3 * t}, {1, 3}},
        {"far behind", {0, 100 * t, 101 * t}, {1, FramePacer::kMaxCatchUpFrames, 1}},
        {"a long stall, then the normal pace", {1000, 1010, 1010 + t}, {1, FramePacer::kMaxCatchUpFrames, 1}},
        {"clock backwards", {1, 0.5, 0.5 + t}, {1, 0, 1}},
        {"clock far backwards is no time at all", {1000, 995, 995 + t}, {1, 0, 1}},
        {"a clock far from zero", {1000, 1000 + t, 1000 + 2 * t}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(pacer.framesDue(c.times[i]), c.due[i]) << c.name << " call " << i;
    }
}

// The browser's loop is called at the display's rate, which it does not know: each second still holds 60
// frames (61 counting the one at the start), whatever the rate.
TEST(FramePacer, OneSecondAtAnyUnknownDisplayRateIsSixtyFrames) {
    for (int hz : {30, 59, 60, 61, 75, 144, 240}) {
        FramePacer pacer;
        int frames = 0;
        for (int i = 0; i <= hz; ++i)
            frames += pacer.framesDue(50.0 + double(i) / hz);
        EXPECT_NEAR(frames, 61, 1) << hz << " Hz";
    }
}

TEST(FramePacer, WaitsOnlyUntilTheNextFrameIsDue) {
    FramePacer pacer;
    pacer.framesDue(0);
    EXPECT_NEAR(pacer.secondsUntilDue(), FramePacer::kTick, 1e-6);
    EXPECT_EQ(pacer.framesDue(0.010), 0);
    EXPECT_NEAR(pacer.secondsUntilDue(), FramePacer::kTick - 0.010, 1e-6);
}

TEST(FramePacer, JitterAroundEachRefreshStillGivesOneFrameARefresh) {
    FramePacer pacer;
    pacer.setRefreshPeriod(1.0 / 60);
    pacer.framesDue(0);
    const double jitter[] = {-0.0003, 0.0003, -0.0002, 0.0001, -0.0003, 0.0002};
    for (int i = 1; i <= 600; ++i)
        EXPECT_EQ(pacer.framesDue(i / 60.0 + jitter[i % 6]), 1) << i;
}

// A made-up clock and vsync display with a finger: touches arrive at odd moments, a poll reads those that
// have arrived, and each frame applies what was read before it. Every `stallEvery`th frame takes
// `stallSeconds` more, so the loop catches up a batch of frames after it.
class TouchingDisplay : public app::PacedLoopHost {
public:
    struct Touch {
        double arrival = 0;
        int frame = 0;  // the frame that applied it, from 1; 0 while unread or unapplied
    };

    TouchingDisplay(double refreshHz, int stallEvery, double stallSeconds)
        : refresh_(1.0 / refreshHz), stallEvery_(stallEvery), stallSeconds_(stallSeconds) {
        for (double t = 0.0011; t < kSeconds - 0.1; t += 0.0037)
            touches_.push_back({t, 0});
    }

    double now() override { return time_; }
    // The system wakes the loop a little late.
    void waitFor(double seconds) override { time_ += std::max(seconds, 0.0) + 0.0001; }
    void pollInput() override {
        for (; read_ < touches_.size() && touches_[read_].arrival <= time_; ++read_)
            pending_.push_back(read_);
    }
    bool running() override { return time_ < kSeconds; }
    bool allFramesRun() override { return false; }
    void runFrame(bool show) override {
        ++frames_;
        starts_.push_back(time_);
        for (size_t i : pending_)
            touches_[i].frame = frames_;
        pending_.clear();
        time_ += 0.002 + (stallEvery_ > 0 && frames_ % stallEvery_ == 0 ? stallSeconds_ : 0);
        if (show)
            time_ = (std::floor(time_ / refresh_) + 1) * refresh_;
    }

    const std::vector<Touch>& touches() const { return touches_; }
    // When frame `frame` (from 1) started.
    double startOf(int frame) const { return starts_[size_t(frame - 1)]; }
    int frames() const { return frames_; }

private:
    static constexpr double kSeconds = 5;
    double refresh_;
    int stallEvery_;
    double stallSeconds_;
    double time_ = 0;
    int frames_ = 0;
    std::vector<Touch> touches_;
    size_t read_ = 0;
    std::vector<size_t> pending_;
    std::vector<double> starts_;
};

// Every touch is applied by the first frame to start after it arrived, including the frames of a catch-up
// batch after a stall; without stalls, that is never more than one frame's time plus the late wake.
TEST(FramePacing, ATouchIsAppliedByTheNextFrameToStart) {
    struct Case {
        double refreshHz;
        int stallEvery;
        double stallSeconds;
    };
    const Case cases[] = {{60, 0, 0}, {144, 0, 0}, {60, 20, 0.05}, {144, 30, 0.04}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refreshHz << " Hz, stall " << c.stallSeconds << " s");
        TouchingDisplay display(c.refreshHz, c.stallEvery, c.stallSeconds);
        FramePacer pacer;
        pacer.setRefreshPeriod(1.0 / c.refreshHz);
        app::runPacedLoop(display, pacer);
        int checked = 0;
        double worst = 0;
        for (const TouchingDisplay::Touch& touch : display.touches()) {
            if (touch.frame == 0)
                continue;
            ++checked;
            // No frame started between the touch and the one that applied it.
            ASSERT_GE(display.startOf(touch.frame), touch.arrival);
            if (touch.frame > 1) {
                ASSERT_LT(display.startOf(touch.frame - 1), touch.arrival)
                    << "applied by frame " << touch.frame;
            }
            worst = std::max(worst, display.startOf(touch.frame) - touch.arrival);
        }
        EXPECT_GT(checked, 1000);
        if (c.stallEvery == 0) {
            EXPECT_LE(worst, FramePacer::kTick + 0.0005);
        }
    }
}

}  // namespace
