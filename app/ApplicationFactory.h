// Which application object the program runs: the game's, with the back key wired to the running screen.
// Only ApplicationFactory.cpp names the game's classes.
#pragma once

#include <functional>
#include <memory>

#include "engine/Application.h"

namespace app {

struct ProgramApplication {
    std::unique_ptr<engine::Application> application;
    // P in a window, a controller's start button: pause the run in progress, if any.
    std::function<void()> pauseRun;
    // Escape: pause the run in progress, or leave the stage select for the title.
    std::function<void()> back;
    // M in a window: sound off if it is on, on if it is off, the way the title's sound icon switches it.
    std::function<void()> toggleSound;
};

ProgramApplication createApplication();

}  // namespace app
