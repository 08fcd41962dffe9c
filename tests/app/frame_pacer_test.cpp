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

}  // namespace
