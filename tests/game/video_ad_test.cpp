// The rewarded video without a Java VM: the platform object hands the host's reports to its one delegate,
// on the engine's thread, and asks the desktop host for videos; the desktop host simulates one.
#include "VideoAd/VideoAdUtil_Android.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Native/NativeInterface.h"
#include "VideoAd/VideoAdDelegate.h"
#include "engine/Director.h"
#include "host/desktop/DesktopVideo.h"
#include "tests/support/GameFixture.h"

namespace {

constexpr int kReportFrames = 60;  // DesktopVideo::kReportDelay at 60 frames a second

// Notes each call together with the thread it arrived on. The two lists grow in step, so
// threads[i] belongs to calls[i].
class RecordingDelegate : public VideoAdDelegate {
public:
    void onReportVideoAdAvailable() override { note("available"); }
    void showVideoAdCallbackDidFinishVideoSucceeded() override { note("finished"); }
    void onReportVideoAdClosed() override { note("closed"); }
    void note(const char* call) {
        calls.push_back(call);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
};

class VideoAdTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(video_.setLogPath(dir_.file("video.log")));
        // Installed after the base fixture's own set-up, so that this test's desktop host is the
        // one asked for videos.
        NativeInterface::setHost(&video_);
        util_ = dynamic_cast<VideoAdUtil_Android*>(VideoAdUtil::getInstance());
        ASSERT_NE(util_, nullptr) << "the platform object is the shared one";
        // The platform object is shared and outlives each test, so a delegate left registered by
        // an earlier one has to go before this one starts.
        util_->destroyDelegate();
    }
    void TearDown() override {
        // Must come before the fixture's members are destroyed: the shared object would otherwise
        // keep pointing at delegate_.
        util_->destroyDelegate();
        GameFixture::TearDown();
    }
    // Reads the file from the start on each call, so the result holds all lines since set-up, not
    // just the new ones.
    std::vector<std::string> videoLines() const {
        std::ifstream in(dir_.file("video.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // A thread other than the engine's delivers reports, as a host might by mistake.
    static void fromAnotherThread(void (*report)()) {
        // Joining before returning means the report call has finished by then. Its log line can be
        // checked at once, and two calls in a row are queued in a known order.
        std::thread host(report);
        host.join();
    }

    DesktopVideo video_;
    VideoAdUtil_Android* util_ = nullptr;
    RecordingDelegate delegate_;
};

// Wraps the flag so that the report fits the plain void() pointer fromAnotherThread takes.
void finished() {
    VideoAdUtil_Android::nativeDidVideoAdShowFinish(true);
}

void closed() {
    VideoAdUtil_Android::nativeReportVideoAdClosed();
}

TEST_F(VideoAdTest, TheSharedObjectIsThePlatformOneUntilAnotherIsShared) {
    VideoAdUtil other;
    other.share();
    EXPECT_EQ(VideoAdUtil::getInstance(), &other);
    EXPECT_FALSE(VideoAdUtil::getInstance()->getIsVideoAvailable()) << "the base never has a video";
    // The base class refuses to show anything, so with it shared the caller is told at once that
    // no video will come.
    EXPECT_FALSE(VideoAdUtil::getInstance()->showAdVideo(&delegate_));
    // Has to run before the local object goes out of scope, or the shared pointer would outlive
    // it. The checks above are EXPECTs, which do not return early, so a failure cannot skip this
    // line.
    util_->share();
    EXPECT_EQ(VideoAdUtil::getInstance(), util_);
}

TEST_F(VideoAdTest, WithNoDelegateTheReportsOnlyWriteTheirLines) {
    VideoAdUtil_Android::nativeReportVideoAdAvailable();
    VideoAdUtil_Android::nativeDidVideoAdShowFinish(true);
    VideoAdUtil_Android::nativeReportVideoAdClosed();
    // Gives anything wrongly queued the frames it would need to be delivered.
    step(2);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"reportVideoAdAvailable", "didVideoAdShowFinish",
                                                    "reportVideoAdClosed"}));
    // Nothing was kept for a delegate that comes later.
    util_->setDelegate(&delegate_);
    step(2);
    EXPECT_TRUE(delegate_.calls.empty());
}

TEST_F(VideoAdTest, EachReportReachesTheDelegateAtOnce) {
    const struct {
        void (*report)();
        const char* log;
        const char* call;
    } cases[] = {
        {VideoAdUtil_Android::nativeReportVideoAdAvailable, "reportVideoAdAvailable", "available"},
        {finished, "didVideoAdShowFinish", "finished"},
        // The host only reports a finished video; whatever its flag, it counts as watched.
        {[] { VideoAdUtil_Android::nativeDidVideoAdShowFinish(false); }, "didVideoAdShowFinish", "finished"},
        {closed, "reportVideoAdClosed", "closed"},
    };
    // No frame is stepped between the report and the check: on the engine's own thread delivery
    // happens inside the call. Each pass registers a fresh delegate, so its list holds just the
    // one call.
    for (const auto& c : cases) {
        RecordingDelegate delegate;
        util_->setDelegate(&delegate);
        c.report();
        EXPECT_EQ(delegate.calls, std::vector<std::string>{c.call}) << c.log;
        EXPECT_EQ(logLines().back(), c.log);
    }
}

TEST_F(VideoAdTest, AfterDestroyDelegateALateReportReachesNoOne) {
    util_->setDelegate(&delegate_);
    EXPECT_EQ(util_->getDelegate(), &delegate_);
    util_->destroyDelegate();
    EXPECT_EQ(util_->getDelegate(), nullptr);
    // One report comes directly and one through the queue, because the two take different routes
    // to the delegate. Both must still write their line, and neither may reach the old delegate.
    closed();
    fromAnotherThread(closed);
    step(3);
    EXPECT_TRUE(delegate_.calls.empty());
    EXPECT_EQ(logLines(), (std::vector<std::string>{"reportVideoAdClosed", "reportVideoAdClosed"}));
}

TEST_F(VideoAdTest, AReportFromAnotherThreadActsOnTheEngineThreadNextFrame) {
    util_->setDelegate(&delegate_);
    fromAnotherThread(finished);
    fromAnotherThread(closed);
    // Written down when they came, acted on only when the engine runs its frame.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"didVideoAdShowFinish", "reportVideoAdClosed"}));
    EXPECT_TRUE(delegate_.calls.empty());
    // A single frame has to deliver everything queued, in the order of arrival.
    step();
    EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"finished", "closed"}));
    for (const std::thread::id& thread : delegate_.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    // Further frames must not deliver the same reports again.
    step(3);
    EXPECT_EQ(delegate_.calls.size(), 2u);
}

TEST_F(VideoAdTest, AQueuedReportIsDroppedWhenTheDelegateGoesFirst) {
    util_->setDelegate(&delegate_);
    fromAnotherThread(closed);
    util_->destroyDelegate();
    // It is the same object as before, so comparing delegate pointers would not be enough to tell
    // the old request from the new one.
    util_->setDelegate(&delegate_);  // a new request: the old answer is not for it
    step(2);
    EXPECT_TRUE(delegate_.calls.empty());
}

// A video that will be closed early still counts as available; only None is refused. No frames are
// stepped, so the simulated outcomes play no part here, just the immediate answers.
TEST_F(VideoAdTest, QuestionsGoToTheDesktopHost) {
    const struct {
        DesktopVideo::Outcome outcome;
        bool available;
    } cases[] = {
        {DesktopVideo::Outcome::Succeed, true},
        {DesktopVideo::Outcome::Close, true},
        {DesktopVideo::Outcome::None, false},
    };
    for (const auto& c : cases) {
        video_.setOutcome(c.outcome);
        EXPECT_EQ(util_->getIsVideoAvailable(), c.available);
        EXPECT_EQ(util_->showAdVideo(&delegate_), c.available);
        EXPECT_EQ(util_->getDelegate(), &delegate_) << "registered whatever the host answers";
        util_->destroyDelegate();
        const std::vector<std::string> lines = videoLines();
        ASSERT_GE(lines.size(), 2u);
        // The log grows over the passes, so only its last two lines belong to the current one.
        EXPECT_EQ(lines[lines.size() - 2], "getIsVideoAvailable()");
        EXPECT_EQ(lines.back(), "showAdVideo()");
    }
}

TEST_F(VideoAdTest, WithoutAnyHostThereIsNoVideo) {
    // With no host to ask, both questions must answer false and write one line each instead of
    // calling through a null pointer.
    NativeInterface::setHost(nullptr);
    EXPECT_FALSE(util_->getIsVideoAvailable());
    EXPECT_FALSE(util_->showAdVideo(&delegate_));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"VideoAdUtil_Android: no host to ask getIsVideoAvailable",
                                                    "VideoAdUtil_Android: no host to ask showAdVideo"}));
}

struct OutcomeCase {
    const char* name;
    DesktopVideo::Outcome outcome;
    // Expected in the log behind the "showAdVideo()" line, which each case shares. The calls are
    // what the delegate should have received for them.
    std::vector<std::string> hostLines;  // after the request
    std::vector<std::string> calls;
};

class DesktopVideoTest : public VideoAdTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(DesktopVideoTest, ReportsTheOutcomeAMomentLaterOnTheEngineThread) {
    const OutcomeCase& c = GetParam();
    video_.setOutcome(c.outcome);
    util_->showAdVideo(&delegate_);
    // 59 frames fall just short of the one second delay, and the 2 after them reach 61, just past
    // it. That leaves one frame of tolerance on either side.
    step(kReportFrames - 1);
    EXPECT_EQ(videoLines(), std::vector<std::string>{"showAdVideo()"});
    EXPECT_TRUE(delegate_.calls.empty());
    step(2);
    std::vector<std::string> expected = {"showAdVideo()"};
    expected.insert(expected.end(), c.hostLines.begin(), c.hostLines.end());
    EXPECT_EQ(videoLines(), expected);
    EXPECT_EQ(delegate_.calls, c.calls);
    for (const std::thread::id& thread : delegate_.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    // Two more seconds without a new request must add nothing; a timer that repeats would show up
    // here.
    step(kReportFrames * 2);
    EXPECT_EQ(videoLines(), expected) << "once per request";
}

// A watched video reports its finish before its close, a video closed early reports the close
// alone, and None reports nothing, so both of its lists are empty.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DesktopVideoTest,
    ::testing::Values(OutcomeCase{"Succeed",
                                  DesktopVideo::Outcome::Succeed,
                                  {"<- didVideoAdShowFinish(true)", "<- reportVideoAdClosed()"},
                                  {"finished", "closed"}},
                      OutcomeCase{
                          "Close", DesktopVideo::Outcome::Close, {"<- reportVideoAdClosed()"}, {"closed"}},
                      OutcomeCase{"None", DesktopVideo::Outcome::None, {}, {}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// The delay runs on the engine's time, not on the clock. 120 paused frames count for nothing, and
// after resuming the full 60 are still due: nothing after 59, both reports by 61. The host keeps
// its default outcome here, which acts as a finished video.
TEST_F(VideoAdTest, TheDesktopReportsWaitWhileTheDirectorIsPaused) {
    util_->showAdVideo(&delegate_);
    engine::Director::getInstance()->pause();
    step(kReportFrames * 2);
    EXPECT_TRUE(delegate_.calls.empty());
    engine::Director::getInstance()->resume();
    step(kReportFrames - 1);
    EXPECT_TRUE(delegate_.calls.empty()) << "the paused time does not count";
    step(2);
    EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"finished", "closed"}));
}

TEST_F(VideoAdTest, ADesktopVideoThatGoesAwaySendsNothingMore) {
    auto video = std::make_unique<DesktopVideo>(DesktopVideo::Outcome::Succeed);
    NativeInterface::setHost(video.get());
    util_->showAdVideo(&delegate_);
    // The other host is installed before the first is destroyed, so the interface never holds a
    // pointer to a dead object. The pending report must then vanish with its host, although the
    // delegate is still registered.
    NativeInterface::setHost(&video_);
    video.reset();
    step(kReportFrames * 2);
    EXPECT_TRUE(delegate_.calls.empty());
}

}  // namespace
