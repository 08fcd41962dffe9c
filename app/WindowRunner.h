// A run in a window: real time at 60 frames a second, mouse, touch screen and keys as fingers, focus and
// minimising as going to the background and back.
#pragma once

#include <vector>

#include "app/ApplicationFactory.h"
#include "app/CommandLine.h"
#include "app/InputScript.h"

namespace app {

// The exit code. When no window can be opened the one line that says so starts with kNoWindowMessage.
int runWindow(const Options& options, ProgramApplication& program, std::vector<ScriptEvent> script);

inline constexpr const char* kNoWindowMessage = "quillora: cannot open a window";

}  // namespace app
