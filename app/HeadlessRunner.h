// A run without a window: frames as fast as the machine goes, each exactly 1/60 s of game time, the wall
// clock taken from the frame count, silent audio, and the software renderer only when a screenshot is wanted.
#pragma once

#include <vector>

#include "app/ApplicationFactory.h"
#include "app/CommandLine.h"
#include "app/InputScript.h"

namespace app {

// The exit code.
int runHeadless(const Options& options, ProgramApplication& program, std::vector<ScriptEvent> script);

}  // namespace app
