// The window's main loop without the window: each turn reads input, asks the pacer how many frames are due,
// runs them (only the last one drawn and shown) or waits until one is. The platform comes in through
// PacedLoopHost, so a test drives the same loop with a made-up clock and display.
//
// A touch is applied by the next simulation frame to start after it arrived: input is read right before
// each frame (before each of a catch-up batch too, not once per turn), and a wait ends when the frame is due,
// not at the next whole millisecond.
#pragma once

#include "app/FramePacer.h"

namespace app {

class PacedLoopHost {
public:
    virtual ~PacedLoopHost() = default;
    virtual double now() = 0;  // seconds, any origin
    virtual void waitFor(double seconds) = 0;
    virtual void pollInput() = 0;
    // The loop goes on while running(); a turn's frames stop early once the run has all its frames.
    virtual bool running() = 0;
    virtual bool allFramesRun() = 0;
    // One simulation frame; `show`: drawn and presented too (with vsync, presenting waits for the display).
    virtual void runFrame(bool show) = 0;
};

void runPacedLoop(PacedLoopHost& host, FramePacer& pacer);

// The wait of a host on the real clock, to a fraction of a millisecond: SDL sleeps whole milliseconds, and a
// wait of 0.2 ms taken as 1 ms holds the frame, and every touch waiting for it, back by most of a
// millisecond.
void sleepSeconds(double seconds);

}  // namespace app
