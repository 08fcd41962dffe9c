// How the window loop keeps the simulation at exactly 60 frames a second on any display. Each turn of the
// loop asks how many frames are due by now: time goes into an account and each frame takes 1/60 s out of
// it, so a 144 Hz display shows a new frame at two or three of its refreshes and a 60 Hz one at every
// refresh, and the simulation never runs ahead of the clock. A gap within a hair of whole display refreshes
// counts as exactly those refreshes, so clock jitter on a 60 Hz display never turns into a frame run twice
// in one refresh and none in the next; what the rounding took or gave is paid back once it adds up, so a
// display slower than it says (59.94 Hz given as 60) never speeds the game up. A machine that falls behind
// catches up a few frames at once and drops the rest of the time.
#pragma once

namespace app {

class FramePacer {
public:
    static constexpr double kTick = 1.0 / 60.0;
    static constexpr int kMaxCatchUpFrames = 4;
    // Gaps this close to whole refreshes are taken as whole refreshes.
    static constexpr double kRefreshSnap = 0.001;
    // What snapping took or gave goes back into the account once it amounts to this much.
    static constexpr double kRoundingPayBack = 0.004;

    // The display's refresh period in seconds; 0 (unknown) takes every gap as measured.
    void setRefreshPeriod(double seconds) { refresh_ = seconds > 0 ? seconds : 0; }
    double refreshPeriod() const { return refresh_; }

    // Frames to run this turn, from the clock in seconds: 1 on the first call, then 0 to kMaxCatchUpFrames.
    int framesDue(double now);
    // From the last framesDue() until the next frame is due (0 when one already is).
    double secondsUntilDue() const;

private:
    bool started_ = false;
    double last_ = 0;
    double banked_ = 0;    // time not yet spent on frames
    double rounding_ = 0;  // measured minus counted, from snapping gaps to refreshes
    double refresh_ = 0;
};

}  // namespace app
