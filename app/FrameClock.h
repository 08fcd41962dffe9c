// The fixed 60 Hz step of a real-time run: how many simulation frames are due at a moment of the wall clock.
// A faster display still gets 60 frames a second; a machine that falls behind catches up a few frames, then
// drops the rest of the time rather than spiralling.
#pragma once

namespace app {

class FrameClock {
public:
    static constexpr double kTick = 1.0 / 60.0;
    // Behind by more than this many frames, the rest of the time is dropped instead of caught up.
    static constexpr int kMaxCatchUpFrames = 4;

    // Frames to run now; `seconds` is the wall clock, never going backwards. The first call has one due at
    // once, so a run draws its first frame without waiting.
    int advance(double seconds);

private:
    bool started_ = false;
    double last_ = 0;
    double behind_ = 0;
};

}  // namespace app
