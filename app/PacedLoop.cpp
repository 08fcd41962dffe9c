#include "app/PacedLoop.h"

namespace app {

void runPacedLoop(PacedLoopHost& host, FramePacer& pacer) {
    while (host.running()) {
        host.pollInput();
        int due = pacer.framesDue(host.now());
        if (due == 0) {
            host.waitFor(pacer.secondsUntilDue());
            continue;
        }
        // Only the newest of the frames caught up is worth drawing.
        for (; due > 0 && !host.allFramesRun(); --due)
            host.runFrame(due == 1);
    }
}

}  // namespace app
