/*
 * A time account turned into frame counts: framesDue() adds the time since its last call and takes
 * out whole ticks, while secondsUntilDue() reads what that call left over.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Rounding in the account must not hold a frame back by a refresh.
constexpr double kEpsilon = 1e-7;

}  // namespace

int FramePacer::framesDue(double now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        banked_ = 0;
        rounding_ = 0;
        return 1;  // the first frame at once
    }
    double gap = std::max(0.0, now - last_);
    last_ = now;
    if (refresh_ > 0) {
        const double refreshes = std::round(gap / refresh_);
        if (refreshes >= 1 && std::fabs(gap - refreshes * refresh_) <= kRefreshSnap) {
            rounding_ += gap - refreshes * refresh_;
            gap = refreshes * refresh_;
        }
        // On a 59.94 Hz display given as 60, each refresh leaves about 0.017 ms here, so the 4 ms
        // are paid back after some 240 refreshes.
        if (std::fabs(rounding_) >= kRoundingPayBack) {
            gap = std::max(0.0, gap + rounding_);
            rounding_ = 0;
        }
    }
    banked_ = std::min(banked_ + gap, kMaxCatchUpFrames * kTick);
    const int due = std::min(kMaxCatchUpFrames, int((banked_ + kEpsilon) / kTick));
    banked_ = std::max(0.0, banked_ - due * kTick);
    return due;
}

// Takes off the same kEpsilon that framesDue() adds, so waiting exactly this long is enough.
double FramePacer::secondsUntilDue() const {
    return std::max(0.0, kTick - kEpsilon - banked_);
}

}  // namespace app
