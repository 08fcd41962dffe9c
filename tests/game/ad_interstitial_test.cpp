// When interstitials may be shown: scripted runs on frame time, read back from the answers and from the
// host log, where each one shown is a showAdSplash(1) line.
#include "Native/AdInterstitialUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Native/NativeInterface.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/Paths.h"

namespace {

// Drives the interstitial rules on a simulated clock and checks two things after each answer: the
// returned bool and the running total of lines in the host log. The fixture wires a temporary
// store, a logging host and a frame counter that stands in for time, and launch() has to run
// before a util method is asked anything. The parameterized runs then play lists of waits and
// events, while the check tests ask the time comparisons directly or hold the clock still.
constexpr int64_t kStart = 1700000000;
constexpr uint64_t kFramesPerSecond = 60;

enum class Event { Title, Retry, Back, Hide };

struct Step {
    int seconds;  // waited before the event
    Event event;
    bool shows;  // the answer; ignored for Hide
};

struct RunCase {
    const char* name;
    int launchCount;
    std::vector<Step> steps;
};

// googletest finds this by argument-dependent lookup and prints the run's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const RunCase& run, std::ostream* out) {
    *out << run.name;
}

class AdInterstitialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::UserDefault::reset();
        // The path is set before launch() stores a launch count, so the count goes to the
        // temporary folder.
        engine::UserDefault::getInstance()->setFilePath(dir_.file("UserDefault.xml"));
        ASSERT_TRUE(host_.setLogPath(dir_.file("host.log")));
        NativeInterface::setHost(&host_);
        // The clock calls back for the frame count, so raising frames_ is all it takes to move
        // time on.
        engine::Clock::useFrameTime(kStart, [this] { return frames_; });
    }
    void TearDown() override {
        // The clock's callback captures this fixture and the interface holds a pointer to host_,
        // so both are detached before the members are destroyed.
        engine::Clock::useSystemTime();
        NativeInterface::setHost(nullptr);
        engine::UserDefault::reset();
        engine::setLogToStderr(true);
    }

    // A start-up with this launch count already counted.
    AdInterstitialUtil* launch(int launchCount) {
        PrivateUserDefault::setLaunchCount(launchCount);
        AdInterstitialUtil* util = AdInterstitialUtil::getInstance();
        // One instance serves the whole process, so init() has to clear what an earlier launch
        // recorded. This is EXPECT and not ASSERT because a fatal assertion can't be used in a
        // function that returns a value.
        EXPECT_TRUE(util->init());
        util->recordLaunchTime();
        return util;
    }

    // Whole seconds become whole frames, which keeps the limits exact: 29 s is 1740 frames and 30
    // s is 1800.
    void wait(int seconds) { frames_ += static_cast<uint64_t>(seconds) * kFramesPerSecond; }

    // Counts from the start of the log on each call, so the result is a total since SetUp, not the
    // number since the last step. A line of another kind fails the test but is still counted.
    int splashesShown() const {
        std::ifstream in(dir_.file("host.log"));
        int count = 0;
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line, "showAdSplash(1)");
            ++count;
        }
        return count;
    }

    testing_support::TempDir dir_;
    DesktopHost host_;
    uint64_t frames_ = 0;
};

class AdInterstitialRunTest : public AdInterstitialFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(AdInterstitialRunTest, ShowsExactlyWhenTheTimeRulesAllow) {
    const RunCase& run = GetParam();
    AdInterstitialUtil* util = launch(run.launchCount);
    int elapsed = 0;
    int expectedShown = 0;
    for (const Step& step : run.steps) {
        wait(step.seconds);
        elapsed += step.seconds;
        SCOPED_TRACE("at " + std::to_string(elapsed) + " s");
        switch (step.event) {
            case Event::Title:
                EXPECT_EQ(util->showAdSplashTitle(), step.shows) << "title";
                break;
            case Event::Retry:
                EXPECT_EQ(util->showAdSplash(), step.shows) << "retry";
                break;
            case Event::Back:
                EXPECT_EQ(util->showAdSplashBack(), step.shows) << "back";
                break;
            case Event::Hide:
                util->recordHideTime();
                // Hiding gives no answer, so this skips the tally and the log check below.
                continue;
        }
        expectedShown += step.shows ? 1 : 0;
        EXPECT_EQ(splashesShown(), expectedShown);
    }
}

constexpr Event T = Event::Title;
constexpr Event R = Event::Retry;
constexpr Event B = Event::Back;
constexpr Event H = Event::Hide;

// Waits add up from launch. In the first run titles come at 20, 30, 89 and 90 s: the launch wait
// ends at 30, and the next may show 60 s later. In TheThirdRefusedRetryShowsAnyway the retry at 33
// s shows only 3 s after the last, and the count starts again, so 36 s shows too. In
// ComingBackRestartsTheTitleInterval the return at 210 s shows, so the title at 211 s is refused
// although the previous title was 181 s earlier, and 270 s is the next to pass.
INSTANTIATE_TEST_SUITE_P(
    Runs, AdInterstitialRunTest,
    ::testing::Values(
        RunCase{"EarlyLaunchWaitsThirtySecondsThenSixty",
                1,
                {{20, T, false}, {10, T, true}, {59, T, false}, {1, T, true}}},
        RunCase{"LaunchWaitEndsAtThirtyNotTwentyNine", 5, {{29, T, false}, {1, T, true}}},
        RunCase{"NinthLaunchStillWaits", 9, {{0, T, false}, {29, T, false}, {1, T, true}}},
        RunCase{"TenthLaunchShowsAtOnceAndEveryThirtySeconds",
                10,
                {{0, T, true}, {29, T, false}, {1, T, true}, {30, R, true}, {29, R, false}}},
        RunCase{"TheThirdRefusedRetryShowsAnyway",
                1,
                {{30, T, true},
                 {1, R, false},
                 {1, R, false},
                 {1, R, true},
                 {1, R, false},
                 {1, R, false},
                 {1, R, true}}},
        RunCase{"RetriesDuringTheLaunchWaitAreNotCounted",
                1,
                {{1, R, false},
                 {1, R, false},
                 {1, R, false},
                 {27, R, true},
                 {1, R, false},
                 {1, R, false},
                 {1, R, true}}},
        RunCase{"ARetryAfterTheIntervalShows", 1, {{30, R, true}, {60, R, true}, {59, R, false}}},
        RunCase{"TitlesNeitherCountNorResetRefusedRetries",
                1,
                {{30, T, true}, {1, R, false}, {1, R, false}, {1, T, false}, {1, R, true}}},
        RunCase{"BackgroundFor179SecondsIsNotEnough",
                1,
                {{10, H, false}, {179, B, false}, {0, H, false}, {180, B, true}}},
        RunCase{"NeverHiddenCountsFromStart", 1, {{179, B, false}, {1, B, true}}},
        RunCase{"ComingBackRestartsTheTitleInterval",
                1,
                {{30, T, true}, {0, H, false}, {180, B, true}, {1, T, false}, {58, T, false}, {1, T, true}}},
        RunCase{"ComingBackResetsTheRefusedRetries",
                1,
                {{30, T, true},
                 {1, R, false},
                 {1, R, false},
                 {0, H, false},
                 {180, B, true},
                 {1, R, false},
                 {1, R, false},
                 {1, R, true}}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Both offsets are added to the moment of launch, since no frames pass in the test that uses them.
struct CheckCase {
    int launchCount;
    int sinceLaunch;
    bool launchPassed;
    int sinceLast;  // from a recorded last time
    bool lastPassed;
};

class AdInterstitialCheckTest : public AdInterstitialFixture {};

TEST_F(AdInterstitialCheckTest, TheChecksCompareWithTheWaitForTheLaunchCount) {
    // The rules change between 9 and 10 launches: below 10 the launch wait is 30 s and the
    // interval 60 s, from 10 on there is no launch wait and the interval is 30 s.
    const CheckCase cases[] = {
        {1, 29, false, 59, false}, {1, 30, true, 60, true}, {9, 0, false, 59, false},
        {10, 0, true, 29, false},  {10, 0, true, 30, true}, {25, 0, true, 30, true},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE("launch count " + std::to_string(c.launchCount) + ", " + std::to_string(c.sinceLaunch) +
                     " s, " + std::to_string(c.sinceLast) + " s");
        AdInterstitialUtil* util = launch(c.launchCount);
        const std::time_t launched = static_cast<std::time_t>(engine::Clock::now());
        EXPECT_EQ(util->checkLaunchTime(launched + c.sinceLaunch), c.launchPassed);
        // The last time starts at 0, so the first check always passes the interval.
        EXPECT_TRUE(util->checkLastTime(launched));
        // Records the current time, which still equals launched, so sinceLast can be measured from
        // there.
        util->recordLastTime();
        EXPECT_EQ(util->checkLastTime(launched + c.sinceLast), c.lastPassed);
        // Nothing was hidden in this launch, so the 180 s count from the launch itself.
        EXPECT_FALSE(util->checkHideTime(launched + 179));
        EXPECT_TRUE(util->checkHideTime(launched + 180));
    }
    EXPECT_EQ(splashesShown(), 0);
}

TEST_F(AdInterstitialCheckTest, OneInstanceForTheWholeRun) {
    EXPECT_NE(AdInterstitialUtil::getInstance(), nullptr);
    EXPECT_EQ(AdInterstitialUtil::getInstance(), AdInterstitialUtil::getInstance());
}

// With no time passing, the third refused retry must not show either, because refusals during the
// launch wait don't count. That is why the loop runs three times.
TEST_F(AdInterstitialCheckTest, AFixedClockNeverMovesPastTheLaunchWait) {
    engine::Clock::setFixed(kStart);
    AdInterstitialUtil* util = launch(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(util->showAdSplashTitle());
        EXPECT_FALSE(util->showAdSplash());
        EXPECT_FALSE(util->showAdSplashBack());
    }
    EXPECT_EQ(splashesShown(), 0);
}

}  // namespace
