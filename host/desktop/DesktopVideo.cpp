/*
 * Plays out the simulated video: showAdVideo() schedules one delayed callback, and
 * deliverReports() then sends the game the reports of the outcome. outcome_ is read again at
 * delivery, so a change made in between decides what is reported.
 */
#include "host/desktop/DesktopVideo.h"

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"

namespace {

constexpr const char* kReportsKey = "DesktopVideo reports";

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

DesktopVideo::~DesktopVideo() {
    // The scheduled callback holds this, so a pending one must go before the object does.
    if (engine::Scheduler* s = scheduler())
        s->unschedule(kReportsKey, this);
}

bool DesktopVideo::getIsVideoAvailable() {
    logCall("getIsVideoAvailable()");
    return outcome_ != Outcome::None;
}

bool DesktopVideo::showAdVideo() {
    logCall("showAdVideo()");
    if (outcome_ == Outcome::None)
        return false;
    engine::Scheduler* s = scheduler();
    if (!s)
        return false;
    s->scheduleOnce([this](float) { deliverReports(); }, this, kReportDelay, kReportsKey);
    return true;
}

void DesktopVideo::deliverReports() {
    // Written before each report acts, so the host log shows the report ahead of what it leads to.
    if (outcome_ == Outcome::Succeed) {
        logReport("didVideoAdShowFinish(true)");
        VideoAdUtil_Android::nativeDidVideoAdShowFinish(true);
    }
    // Close sends this report alone; Succeed sends it second.
    if (outcome_ != Outcome::None) {
        logReport("reportVideoAdClosed()");
        VideoAdUtil_Android::nativeReportVideoAdClosed();
    }
}
