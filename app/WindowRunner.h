// A run in a window: real time at 60 frames a second, mouse, touch screen and keys as fingers, focus and
// minimising as going to the background and back.
#pragma once

#include <string>
#include <vector>

#include "app/ApplicationFactory.h"
#include "app/CommandLine.h"
#include "app/InputScript.h"

struct SDL_Window;

namespace app {

// The exit code. When no window can be opened the one line that says so starts with kNoWindowMessage.
int runWindow(const Options& options, ProgramApplication& program, std::vector<ScriptEvent> script);

inline constexpr const char* kNoWindowMessage = "quillora: cannot open a window";
// The game's name, on the window and in the desktop's lists.
inline constexpr const char* kWindowTitle = "Quillora";
// The window's icon, in the resource folder.
inline constexpr const char* kWindowIcon = "icons/quillora_128.png";

// Gives the window the icon picture at `path`; false, with a log line, when it cannot be read.
bool setWindowIcon(SDL_Window* window, const std::string& path);

}  // namespace app
