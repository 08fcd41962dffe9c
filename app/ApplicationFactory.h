// Which application object the program runs. Only ApplicationFactory.cpp knows; the game's start-up takes the
// demo's place by changing that one file.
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
