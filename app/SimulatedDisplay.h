// A made-up display with vsync and a made-up clock for the paced loop: presenting waits for the display's
// next refresh, the clock reads with a little jitter and each frame takes some work. What the loop would
// show on a 60, 75, 120 or 144 Hz display, without one: for the pacing tests and the pacing benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "app/PacedLoop.h"

namespace app {

class SimulatedDisplay : public PacedLoopHost {
public:
    struct Setup {
        double refreshHz = 60;
        double workSeconds = 0.002;     // per simulation frame
        double jitterSeconds = 0.0002;  // on each clock reading, either way
        double seconds = 10;            // how long the loop runs
    };
    explicit SimulatedDisplay(const Setup& setup) : setup_(setup) {}

    double now() override;
    void waitFor(double seconds) override;
    void pollInput() override {}
    bool running() override { return time_ < setup_.seconds; }
    bool allFramesRun() override { return false; }
    void runFrame(bool show) override;

    // Frame `frame` takes `seconds` longer, once.
    void stallOnce(int frame, double seconds);

    // The largest gap between two shown frames away from the ideal 1/60 s (from the second gap on: the first
    // frame is run at once, whatever the clock).
    double worstIntervalError() const;
    int frames() const { return frames_; }
    // How far the simulation ever got ahead of the clock, in frames.
    double maxAhead() const { return maxAhead_; }
    // The simulation frame each shown frame showed, in order.
    const std::vector<int>& shownFrames() const { return shownFrame_; }

private:
    double jitter();

    Setup setup_;
    double time_ = 0;
    uint32_t seed_ = 7;
    int frames_ = 0;
    int stallAtFrame_ = -1;
    double stallSeconds_ = 0;
    double maxAhead_ = -1e9;
    std::vector<double> shown_;
    std::vector<int> shownFrame_;
};

// Runs the paced loop on a simulated display whose refresh the pacer is told as `reportedHz` (0: unknown).
void runOnSimulatedDisplay(SimulatedDisplay& display, double reportedHz);

}  // namespace app
