// The autopilot at the screen: it finds the run in the running scene, taps the help card away, and from then
// on puts the finger down and lifts it as the Autopilot decides, as touches for the input layer, the same
// touches a person's finger makes. Between runs and on other screens it keeps the finger up.
#pragma once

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

class AutopilotPlayer {
public:
    // The finger the autopilot uses.
    static constexpr int kFingerId = 7;

    // The touches to deliver before the coming frame for the scene on screen (null: none).
    std::vector<FingerEvent> touchesFor(const engine::Scene* running);
    bool isFingerDown() const { return down_; }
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
};

}  // namespace autopilot
