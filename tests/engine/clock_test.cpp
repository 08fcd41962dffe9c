/*
 * Exercises the three time sources of a static clock: system time, a frame counter and a fixed
 * value. Choosing a source replaces the previous one for the whole process, so the fixture returns
 * to system time after each test.
 */
#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

using engine::Clock;

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::useSystemTime(); }
};

TEST_F(ClockTest, SystemTimeIsTheWallClock) {
    Clock::useSystemTime();
    // Reading the wall clock on both sides keeps the check valid when a second ticks over in
    // between.
    const int64_t before = std::time(nullptr);
    const int64_t now = Clock::now();
    const int64_t after = std::time(nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(ClockTest, FrameTimeCountsWholeSecondsOfSixtyFrames) {
    uint64_t frames = 0;
    // The counter is captured by reference, so changing frames moves the clock without registering
    // it again.
    Clock::useFrameTime(1000, [&frames] { return frames; });
    struct Case {
        uint64_t frames;
        int64_t expected;
    };
    const Case cases[] = {
        {0, 1000}, {1, 1000}, {59, 1000}, {60, 1001}, {119, 1001}, {120, 1002}, {216000, 4600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        frames = c.frames;
        EXPECT_EQ(Clock::now(), c.expected);
    }
}

TEST_F(ClockTest, FixedTimeStaysUntilAnotherSourceIsChosen) {
    Clock::setFixed(1700000000);
    EXPECT_EQ(Clock::now(), 1700000000);
    EXPECT_EQ(Clock::now(), 1700000000);
    uint64_t frames = 600;
    Clock::useFrameTime(5, [&frames] { return frames; });
    // 5 + 600 / 60 = 15.
    EXPECT_EQ(Clock::now(), 15);
    Clock::useSystemTime();
    EXPECT_GT(Clock::now(), 1700000000);
}

TEST_F(ClockTest, FrameTimeWithoutACounterStaysAtItsStart) {
    Clock::useFrameTime(77, nullptr);
    EXPECT_EQ(Clock::now(), 77);
}

}  // namespace
