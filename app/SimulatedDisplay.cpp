/*
 * Advances a made-up time only through waits, frame work and refreshes, so a run is repeatable and
 * needs no real waiting. The paced loop drives it, and each shown frame is logged for the
 * measurements.
 */
#include "app/SimulatedDisplay.h"

#include <algorithm>
#include <cmath>

namespace app {

double SimulatedDisplay::now() {
    return time_ + jitter();
}

void SimulatedDisplay::waitFor(double seconds) {
    // A sleep never takes less than a little.
    time_ += std::max(seconds, 0.0005);
}

void SimulatedDisplay::runFrame(bool show) {
    ++frames_;
    time_ += setup_.workSeconds + (stallAtFrame_ == frames_ ? stallSeconds_ : 0);
    // The first frame is due at time 0, hence the minus one.
    maxAhead_ = std::max(maxAhead_, double(frames_ - 1) - time_ / FramePacer::kTick);
    if (!show)
        return;
    const double period = 1.0 / setup_.refreshHz;
    // Moves to the next refresh strictly after now: at 60 Hz, 0.002 s becomes 1/60 s, and a time
    // exactly on a refresh waits a whole period.
    time_ = (std::floor(time_ / period) + 1) * period;
    shown_.push_back(time_);
    shownFrame_.push_back(frames_);
}

void SimulatedDisplay::stallOnce(int frame, double seconds) {
    stallAtFrame_ = frame;
    stallSeconds_ = seconds;
}

double SimulatedDisplay::worstIntervalError() const {
    double worst = 0;
    for (size_t i = 2; i < shown_.size(); ++i)
        worst = std::max(worst, std::fabs(shown_[i] - shown_[i - 1] - FramePacer::kTick));
    return worst;
}

double SimulatedDisplay::jitter() {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The top 24 bits scale to -1 up to just under 1.
    return (double(seed_ >> 8) / double(1u << 24) * 2 - 1) * setup_.jitterSeconds;
}

void runOnSimulatedDisplay(SimulatedDisplay& display, double reportedHz) {
    FramePacer pacer;
    pacer.setRefreshPeriod(reportedHz > 0 ? 1.0 / reportedHz : 0);
    runPacedLoop(display, pacer);
}

}  // namespace app
