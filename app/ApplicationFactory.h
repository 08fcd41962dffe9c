// Which application object the program runs: the game's, with the back key wired to the running screen.
// Only ApplicationFactory.cpp names the game's classes.
#pragma once

#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "app/FrameRunner.h"
#include "app/Replay.h"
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

    // What the command line adds to the turns of the main loop: a player (--autopilot), a start in a run
    // (--stage), and the replay being written (--record).
    FrameRunner::Player player;
    std::function<void()> start;
    Replay* recording = nullptr;

    void attach(FrameRunner& runner) const {
        runner.setPlayer(player);
        runner.setStart(start);
        runner.setRecording(recording);
    }
};

ProgramApplication createApplication();
// Sets the player and the start that `options` ask for.
void setUpRuns(ProgramApplication& program, const Options& options);

}  // namespace app
