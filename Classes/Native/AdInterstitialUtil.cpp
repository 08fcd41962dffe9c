/*
 * Keeps three timestamps and a count of refused retries, and from them decides whether to ask the
 * host for an interstitial. Each showAdSplash variant takes the time once, applies its own checks
 * and, if they pass, goes through show, which makes the request and restarts the interval. The
 * record methods must be called at the matching moments, because the checks only compare against
 * what they stored.
 */
#include "Native/AdInterstitialUtil.h"

#include <new>

#include "App/PrivateUserDefault.h"
#include "Native/NativeInterface.h"
#include "engine/Clock.h"

namespace {

constexpr int kLaunchWait = 30;
constexpr int kInterval = 60;
// Regular players see interstitials sooner and twice as often.
constexpr int kRegularLaunchCount = 9;
constexpr double kBackgroundSeconds = 180.0;
constexpr int kRefusedRetriesBeforeShowing = 2;
constexpr int kSplashKind = 1;

}  // namespace

AdInterstitialUtil* AdInterstitialUtil::getInstance() {
    static AdInterstitialUtil* instance = [] {
        auto* made = new AdInterstitialUtil();
        if (made)
            made->init();
        return made;
    }();
    return instance;
}

bool AdInterstitialUtil::init() {
    _launchTime = 0;
    _lastTime = 0;
    _hideTime = 0;
    _count = 0;
    _launchWait = kLaunchWait;
    _interval = kInterval;
    // The launch count is read once, on first use of the instance, so it must be up to date by
    // then; a later change does not alter the waits.
    if (PrivateUserDefault::getLaunchCount() > kRegularLaunchCount) {
        _launchWait = 0;
        _interval = kInterval / 2;
    }
    return true;
}

std::time_t AdInterstitialUtil::currentTime() {
    return static_cast<std::time_t>(engine::Clock::now());
}

void AdInterstitialUtil::recordLaunchTime() {
    _launchTime = currentTime();
    // Gives checkHideTime a starting point, so a return with no recorded hide is measured from
    // launch.
    _hideTime = _launchTime;
    debugTime(_launchTime, "launch");
}

void AdInterstitialUtil::recordLastTime() {
    _lastTime = currentTime();
    _count = 0;
    debugTime(_lastTime, "last");
}

void AdInterstitialUtil::recordHideTime() {
    _hideTime = currentTime();
    debugTime(_hideTime, "hide");
}

void AdInterstitialUtil::show() {
    NativeInterface::showAdSplash(kSplashKind);
    recordLastTime();
}

bool AdInterstitialUtil::showAdSplashTitle() {
    const std::time_t at = currentTime();
    debugTime(at, "title");
    const bool yes = checkLaunchTime(at) && checkLastTime(at);
    if (yes)
        show();
    return yes;
}

bool AdInterstitialUtil::showAdSplash() {
    const std::time_t at = currentTime();
    debugTime(at, "game");
    if (!checkLaunchTime(at))
        return false;
    // Refusals count only once the launch wait is over. With an interval of 60 and an ad at 1000,
    // retries at 1010 and 1020 are refused, and the one at 1030 makes the count 3 and shows.
    bool yes = checkLastTime(at);
    if (!yes) {
        ++_count;
        yes = _count > kRefusedRetriesBeforeShowing;
    }
    if (yes)
        show();
    return yes;
}

bool AdInterstitialUtil::showAdSplashBack() {
    const std::time_t at = currentTime();
    debugTime(at, "back");
    // Neither the launch wait nor the interval is consulted here; 180 seconds since the last hide
    // are enough.
    const bool yes = checkHideTime(at);
    if (yes)
        show();
    return yes;
}

bool AdInterstitialUtil::checkLaunchTime(std::time_t now) const {
    return now - _launchTime >= _launchWait;
}

bool AdInterstitialUtil::checkLastTime(std::time_t now) const {
    return now - _lastTime >= _interval;
}

bool AdInterstitialUtil::checkHideTime(std::time_t now) const {
    return std::difftime(now, _hideTime) >= kBackgroundSeconds;
}

void AdInterstitialUtil::debugTime(std::time_t, const char*) const {}
