/*
 * Runs a scheduler by hand with frames of one sixtieth of a second and notes when callbacks fire.
 * A target is just the address of a local int, and timers also carry a key. Where frames are
 * recorded, the callback captures the counter by reference and the loop sets it before calling
 * update, so frames count from 1. Several cases change schedules from inside callbacks.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Scheduler;

// Not exact in binary, so sums of frames come out slightly off a round time; the expected frames
// below leave no room for firing one frame late.
constexpr float kFrame = 1.f / 60.f;

// repeat counts the firings after the first, so 0 means once and 2 means three times.
struct IntervalCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> expectedFrames;
};

class SchedulerTimes : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(SchedulerTimes, FiresOnExactFrames) {
    const IntervalCase& c = GetParam();
    Scheduler scheduler;
    int target = 0;
    int frame = 0;
    std::vector<int> fired;
    scheduler.schedule([&](float) { fired.push_back(frame); }, &target, c.interval, c.repeat, c.delay, "k");
    for (frame = 1; frame <= c.frames; ++frame)
        scheduler.update(kFrame);
    EXPECT_EQ(fired, c.expectedFrames);
}

// At 60 frames a second 0.5 s is 30 frames and 15 s is 900. A delay takes the place of the first
// interval: with a delay of 1 s and an interval of 0.5 s the timer fires at 60, then 90. A delay
// of 0.1 s with interval 0 gives frame 6 and then the very next one.
INSTANTIATE_TEST_SUITE_P(
    Table, SchedulerTimes,
    ::testing::Values(
        IntervalCase{"half_second_forever", 0.5f, Scheduler::REPEAT_FOREVER, 0.f, 95, {30, 60, 90}},
        IntervalCase{"every_frame", 0.f, Scheduler::REPEAT_FOREVER, 0.f, 4, {1, 2, 3, 4}},
        IntervalCase{"once_after_half_second", 0.f, 0, 0.5f, 100, {30}},
        IntervalCase{"once_without_delay", 0.f, 0, 0.f, 10, {1}},
        IntervalCase{"quarter_second_three_times", 0.25f, 2, 0.f, 100, {15, 30, 45}},
        IntervalCase{"delay_then_interval", 0.5f, Scheduler::REPEAT_FOREVER, 1.f, 125, {60, 90, 120}},
        IntervalCase{"every_frame_after_delay_twice", 0.f, 1, 0.1f, 20, {6, 7}},
        IntervalCase{
            "thunder_every_fifteen_seconds", 15.f, Scheduler::REPEAT_FOREVER, 0.f, 2000, {900, 1800}}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST(Scheduler, ManyIntervalsDoNotDrift) {
    Scheduler scheduler;
    int target = 0;
    int frame = 0;
    int count = 0;
    bool allOnTheirFrame = true;
    // 0.1 s is six frames, so 6000 frames hold 1000 firings. The count alone would miss a firing
    // that slipped and caught up, so the frame is checked too.
    scheduler.schedule(
        [&](float) {
            ++count;
            allOnTheirFrame = allOnTheirFrame && frame % 6 == 0;
        },
        &target, 0.1f, "tick");
    for (frame = 1; frame <= 6000; ++frame)
        scheduler.update(kFrame);
    EXPECT_EQ(count, 1000);
    EXPECT_TRUE(allOnTheirFrame);
}

TEST(Scheduler, CallbackGetsTheTimeSinceItLastFired) {
    Scheduler scheduler;
    int target = 0;
    std::vector<float> dts;
    scheduler.schedule([&](float dt) { dts.push_back(dt); }, &target, 0.5f, "k");
    for (int i = 0; i < 60; ++i)
        scheduler.update(kFrame);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 0.5f, 1e-3f);
    EXPECT_NEAR(dts[1], 0.5f, 1e-3f);
}

TEST(Scheduler, PausedTargetStandsStillAndContinuesOnResume) {
    Scheduler scheduler;
    int target = 0;
    int other = 0;
    int frame = 0;
    std::vector<int> fired;
    int otherUpdates = 0;
    scheduler.schedule([&](float) { fired.push_back(frame); }, &target, 0.5f, "k");
    scheduler.scheduleUpdate(&other, [&](float) { ++otherUpdates; });
    for (frame = 1; frame <= 100; ++frame) {
        // Pausing before the update keeps frames 11 to 30 out of the timer: 10 frames count
        // before, and 31 to 50 supply the other 20 of its 30.
        if (frame == 11)
            scheduler.pauseTarget(&target);
        if (frame == 31)
            scheduler.resumeTarget(&target);
        scheduler.update(kFrame);
    }
    // Ten frames before the pause, twenty after the resume.
    EXPECT_EQ(fired, (std::vector<int>{50, 80}));
    EXPECT_EQ(otherUpdates, 100);
    EXPECT_FALSE(scheduler.isTargetPaused(&target));
}

TEST(Scheduler, UpdatesRunBeforeTimersInOrderOfScheduling) {
    Scheduler scheduler;
    int a = 0, b = 0, c = 0;
    std::string order;
    scheduler.schedule([&](float) { order += "T"; }, &a, 0.f, "timer");
    scheduler.scheduleUpdate(&b, [&](float) { order += "b"; });
    scheduler.scheduleUpdate(&c, [&](float) { order += "c"; });
    scheduler.update(kFrame);
    EXPECT_EQ(order, "bcT");
}

TEST(Scheduler, ScheduleMadeDuringUpdateFirstRunsInTheNextUpdate) {
    Scheduler scheduler;
    int target = 0;
    int frame = 0;
    std::vector<int> updates;
    std::vector<int> timer;
    // Fires in frame 1. The new timer has interval 0 and would be due at once, yet both new
    // schedules wait for frame 2.
    scheduler.scheduleOnce(
        [&](float) {
            scheduler.scheduleUpdate(&target, [&](float) { updates.push_back(frame); });
            scheduler.schedule([&](float) { timer.push_back(frame); }, &target, 0.f, "late");
        },
        &target, 0.f, "first");
    for (frame = 1; frame <= 3; ++frame)
        scheduler.update(kFrame);
    EXPECT_EQ(updates, (std::vector<int>{2, 3}));
    EXPECT_EQ(timer, (std::vector<int>{2, 3}));
}

TEST(Scheduler, CallbackMayUnscheduleItselfAndOthers) {
    Scheduler scheduler;
    int a = 0, b = 0;
    int aCalls = 0, bCalls = 0;
    // This timer comes first, so b's is taken away while it is still due in the same update and
    // must not run.
    scheduler.schedule(
        [&](float) {
            ++aCalls;
            scheduler.unschedule("a", &a);
            scheduler.unscheduleAllForTarget(&b);
        },
        &a, 0.f, "a");
    scheduler.schedule([&](float) { ++bCalls; }, &b, 0.f, "b");
    for (int i = 0; i < 5; ++i)
        scheduler.update(kFrame);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(scheduler.getScheduleCount(), 0u);
}

TEST(Scheduler, CallbackMayRescheduleItsOwnKey) {
    Scheduler scheduler;
    int target = 0;
    int frame = 0;
    std::vector<int> fired;
    // A std::function and not auto, because the lambda has to name itself to schedule itself
    // again.
    std::function<void(float)> again = [&](float) {
        fired.push_back(frame);
        scheduler.scheduleOnce(again, &target, 0.1f, "again");
    };
    scheduler.scheduleOnce(again, &target, 0.1f, "again");
    for (frame = 1; frame <= 20; ++frame)
        scheduler.update(kFrame);
    // Six frames, then six more counted from the frame after each firing.
    EXPECT_EQ(fired, (std::vector<int>{6, 12, 18}));
    // The firing in frame 18 left one more pending for frame 24.
    EXPECT_EQ(scheduler.getScheduleCount(), 1u);
}

TEST(Scheduler, SchedulingAKeyAgainReplacesIt) {
    Scheduler scheduler;
    int target = 0;
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &target, 0.f, "k");
    scheduler.schedule([&](float) { ++second; }, &target, 0.f, "k");
    scheduler.update(kFrame);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(scheduler.isScheduled("k", &target));
    // The key alone does not identify a timer; the same key on another target is a different one.
    EXPECT_FALSE(scheduler.isScheduled("k", &first));
}

TEST(Scheduler, UnscheduleAllForTargetForgetsItsPause) {
    Scheduler scheduler;
    int target = 0;
    scheduler.scheduleUpdate(&target, [](float) {});
    scheduler.pauseTarget(&target);
    // A pause left on the address could hold back whatever is scheduled for it later.
    scheduler.unscheduleAllForTarget(&target);
    EXPECT_FALSE(scheduler.isUpdateScheduled(&target));
    EXPECT_FALSE(scheduler.isTargetPaused(&target));
}

TEST(Scheduler, RejectsAMissingCallbackOrTarget) {
    engine::Scheduler scheduler;
    int target = 0;
    scheduler.schedule(nullptr, &target, 1.f, "k");
    scheduler.schedule([](float) {}, nullptr, 1.f, "k");
    EXPECT_EQ(scheduler.getScheduleCount(), 0u);
}

}  // namespace
