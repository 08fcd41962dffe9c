/*
 * Feeds made-up clock readings to FrameClock::advance and checks how many frames it says are due
 * at each, so no test waits for real time.
 */
#include "app/FrameClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::FrameClock;

constexpr double kTick = FrameClock::kTick;

// Frames due at each of a series of wall-clock readings, from a fresh clock.
std::vector<int> dueAt(const std::vector<double>& seconds) {
    // The clock carries its last reading from call to call, so each series needs a new one.
    FrameClock clock;
    std::vector<int> due;
    for (double s : seconds)
        due.push_back(clock.advance(s));
    return due;
}

TEST(FrameClockTest, FramesFollowTheWallClockAtSixtyAFrameASecond) {
    struct Case {
        const char* what;
        std::vector<double> seconds;
        std::vector<int> due;
    };
    const double t0 = 1000.0;
    // Ten seconds are about 600 frames, but a stall gives only the catch-up limit; the row after
    // it writes that limit as 4, so changing the constant means changing this row. After a step
    // back of five seconds, time counts from the new reading, and one tick later one frame is due.
    const Case cases[] = {
        {"the first reading has one frame due at once", {t0}, {1}},
        {"one tick later, one more", {t0, t0 + kTick}, {1, 1}},
        {"a 120 Hz display gets a frame every other call",
         {t0, t0 + kTick / 2, t0 + kTick, t0 + 1.5 * kTick, t0 + 2 * kTick},
         {1, 0, 1, 0, 1}},
        {"a 30 Hz display gets two frames a call", {t0, t0 + 2 * kTick, t0 + 4 * kTick}, {1, 2, 2}},
        {"a long stall catches up only a few frames", {t0, t0 + 10.0}, {1, FrameClock::kMaxCatchUpFrames}},
        {"after a stall the pace is normal again", {t0, t0 + 10.0, t0 + 10.0 + kTick}, {1, 4, 1}},
        {"a clock that goes back is no time at all", {t0, t0 - 5.0, t0 - 5.0 + kTick}, {1, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dueAt(c.seconds), c.due) << c.what;
}

TEST(FrameClockTest, OneSecondAtAnyDisplayRateIsSixtyFrames) {
    for (int hz : {30, 59, 60, 61, 75, 144, 240}) {
        FrameClock clock;
        int frames = 0;
        // Both ends are included: at 30 Hz there are 31 calls, one frame at the first and two at
        // each of the other 30, making 61.
        for (int i = 0; i <= hz; ++i)
            frames += clock.advance(50.0 + double(i) / hz);
        // The first frame comes at the start, so a whole second holds 61 of them, give or take rounding.
        EXPECT_NEAR(frames, 61, 1) << hz << " Hz";
    }
}

}  // namespace
