#include "app/PacedLoop.h"

#include <chrono>
#include <thread>

namespace app {

void runPacedLoop(PacedLoopHost& host, FramePacer& pacer) {
    while (host.running()) {
        host.pollInput();
        int due = pacer.framesDue(host.now());
        if (due == 0) {
            host.waitFor(pacer.secondsUntilDue());
            continue;
        }
        // Only the newest of the frames caught up is worth drawing; what came in while one ran goes to the
        // next.
        for (; due > 0 && !host.allFramesRun(); --due) {
            host.runFrame(due == 1);
            if (due > 1)
                host.pollInput();
        }
    }
}

void sleepSeconds(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace app
