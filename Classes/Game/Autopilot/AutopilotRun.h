// One run flown by the autopilot from start to end inside the engine as it is set up (director, atlases,
// records): the game scene of a stage is run, the help card tapped away and the run flown until it is over,
// a score is reached or the frames run out. For tests, benchmarks and the fairness table.
#pragma once

#include <string>

#include "engine/Types.h"

namespace engine {
class Renderer;
}  // namespace engine

namespace autopilot {

struct RunRequest {
    int stageId = 1;
    bool challenge = false;
    int stopAtScore = 0;  // 0: play on until the run ends
    int frameLimit = 20000;
};

struct RunResult {
    bool started = false;
    bool cleared = false;
    bool over = false;
    int score = 0;
    int goal = 0;
    int frames = 0;
    // Why the run ended when it was not cleared: "hit", "top", "bottom", or empty.
    std::string death;
    engine::Point deathAt;  // the head, in the stage layer's points
};

// Runs the request to its end; `renderer` may be null (nothing drawn).
RunResult flyRun(const RunRequest& request, engine::Renderer* renderer = nullptr);

// Why a run that is over ended, from where the head was: above the screen, below it, or against an obstacle.
std::string deathCause(const engine::Point& head, float screenHeight);

}  // namespace autopilot
