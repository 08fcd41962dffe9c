#include "app/FrameClock.h"

#include <algorithm>

namespace app {

int FrameClock::advance(double seconds) {
    if (!started_) {
        started_ = true;
        last_ = seconds;
        behind_ = kTick;
    }
    behind_ = std::min(behind_ + std::max(seconds - last_, 0.0), kMaxCatchUpFrames * kTick);
    last_ = seconds;
    // A hair of slack, so that exactly one tick of time counts as a tick despite rounding.
    const int due = int((behind_ + 1e-9) / kTick);
    behind_ = std::max(behind_ - due * kTick, 0.0);
    return due;
}

}  // namespace app
