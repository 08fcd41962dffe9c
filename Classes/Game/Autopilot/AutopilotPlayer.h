// The autopilot at the screen: it finds the run in the running scene, taps the help card away, and from then
// on puts the finger down and lifts it as the Autopilot decides, as touches for the input layer, the same
// touches a person's finger makes. Between runs and on other screens it keeps the finger up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Game/Autopilot/Autopilot.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Scene;
}  // namespace engine

class GameScene;

namespace autopilot {

struct FingerEvent {
    engine::TouchPhase phase = engine::TouchPhase::Began;
    engine::Point point;
};

// How a run flown by the autopilot ended.
struct EndedRun {
    int stageId = 0;
    bool cleared = false;
    int score = 0;
    int goal = 0;
    std::string death;  // "hit", "top" or "bottom" when not cleared
    engine::Point head;
};

class AutopilotPlayer {
public:
    // The finger the autopilot uses.
    static constexpr int kFingerId = 7;

    // The touches to deliver before the coming frame for the scene on screen (null: none).
    std::vector<FingerEvent> touchesFor(const engine::Scene* running);
    bool isFingerDown() const { return down_; }
    // The run that ended since the last call, once.
    std::optional<EndedRun> takeEndedRun();
    const Autopilot& pilot() const { return pilot_; }

    // The run of the scene, or null.
    static GameScene* gameOf(const engine::Scene* running);

private:
    void press(std::vector<FingerEvent>& out, bool down);

    Autopilot pilot_;
    bool down_ = false;
    int cardWait_ = 0;
    const GameScene* game_ = nullptr;  // the run flown last, only compared
    engine::Point point_;
    bool reported_ = false;
    std::optional<EndedRun> ended_;
};

}  // namespace autopilot
