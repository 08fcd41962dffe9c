// The title's attract mode: left alone for 20 s, the title shows the autopilot flying stage 1 behind its menu
// until any touch, which takes the flight away and leaves the title as it was. The flight has no game scene
// around it, so it scores nothing and stores nothing: no play counts, no best scores, no host reports.
#pragma once

#include "Game/Autopilot/Autopilot.h"
#include "Game/Autopilot/ObstacleView.h"
#include "engine/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
}  // namespace engine

class StageLayer;

class AttractMode : public engine::Layer {
public:
    // Frames the title waits untouched before the flight begins.
    static constexpr int kIdleFrames = 20 * 60;
    // Frames a crashed flight is watched before a new one starts.
    static constexpr int kCrashFrames = 90;
    // The flight is added to `host` under this tag, drawn with the background's z-order, after it.
    static constexpr int kTagFlight = 12;

    // `host` (the title) holds the flight; it must outlive this layer's time on screen.
    static AttractMode* create(engine::Node* host, int flightZ);
    bool init(engine::Node* host, int flightZ);

    void onEnter() override;
    void update(float dt) override;

    bool isFlying() const { return flight_ != nullptr; }
    StageLayer* getFlight() const { return flight_; }
    int getIdleFrames() const { return idle_; }

private:
    // Whether the touch is the autopilot's own way in; every real touch ends the flight.
    bool touchBegan();
    void startFlight();
    void endFlight();
    void fly();

    engine::Node* host_ = nullptr;  // not owned
    int flightZ_ = 0;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the event dispatcher
    StageLayer* flight_ = nullptr;                            // child of the host, not owned
    autopilot::Autopilot pilot_;
    autopilot::ObstacleView view_;
    bool fingerDown_ = false;
    int idle_ = 0;
    int crashed_ = 0;
};
