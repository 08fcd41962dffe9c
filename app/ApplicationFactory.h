// Which application object the program runs: the game's, with the back key wired to the running screen.
// Only ApplicationFactory.cpp names the game's classes.
#pragma once

#include <functional>
#include <memory>

#include "engine/Application.h"

namespace app {

struct ProgramApplication {
    std::unique_ptr<engine::Application> application;
    // Escape in a window: pause the run in progress, if any.
    std::function<void()> pauseRun;
};

ProgramApplication createApplication();

}  // namespace app
