// The autopilot in the page, which the page can turn on and off while the game runs (Module.setAutopilot),
// so a test or a curious player can hand a run to it and take it back. Off, its finger is lifted and it is
// not asked at all, so a page that never turns it on pays nothing for it.
#pragma once

#include "app/FrameRunner.h"

namespace app::web {

// The player to hand the frame runner: `pilot` (the autopilot's player) while it is on, no touches while off.
FrameRunner::Player switchablePilot(FrameRunner::Player pilot);
void setPilotOn(bool on);

}  // namespace app::web
