// The autopilot's thumb: from what the stage shows (ObstacleView) it decides each frame whether the finger is
// down. It flies the head ahead in its own copy of the head's motion rule, trying plans that steer to one
// height and then maybe another, and keeps the plan that stays furthest from every obstacle and edge. It
// never touches the stage; it only answers with the finger.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Game/Autopilot/ObstacleView.h"

namespace autopilot {

// Steer to `first` until `switchFrame` frames from now, then to `second`.
struct Plan {
    float first = 0.f;
    float second = 0.f;
    int switchFrame = 0;
};

// How a plan fared in the look ahead.
struct PlanOutcome {
    int survived = 0;       // frames flown before a hit or an edge (the horizon when none)
    float clearance = 0.f;  // the least room to anything over those frames
    float meanRoom = 0.f;   // the room on average, capped
    bool safe() const;
};

class Autopilot {
public:
    // Frames looked ahead: a second and a half.
    static constexpr int kHorizon = 90;

    // Whether the finger is down for the coming frame.
    bool decide(const ObstacleView& view);
    // A new run: plans and measured motion are dropped.
    void forget();

    // What the last decision rested on, for logs and tests.
    const Plan& plan() const { return plan_; }
    const PlanOutcome& outcome() const { return outcome_; }

    // The room between the head at `centre` and one shape (negative: a hit).
    static float room(const ObstacleView& view, const Shape& shape, const engine::Point& centre);
    // Whether the head rule presses to steer from (y, v) towards `target`.
    static bool steer(float y, float v, float target, float climb);

private:
    struct Moving {
        engine::Point centre;
        float rotation = 0.f;
        engine::Vec2 velocity;
        float spin = 0.f;
        uint64_t seen = 0;
    };

    void measure(const ObstacleView& view);
    void collectNear(const ObstacleView& view);
    PlanOutcome fly(const ObstacleView& view, const Plan& plan, int limit) const;
    float roomAt(const ObstacleView& view, int frame, const engine::Point& centre) const;
    std::vector<float> targetsFor(const ObstacleView& view) const;
    static float score(const PlanOutcome& o, const ObstacleView& view, const Plan& plan);

    uint64_t frame_ = 0;
    int sinceSearch_ = 0;
    bool hasPlan_ = false;
    Plan plan_;
    PlanOutcome outcome_;
    std::unordered_map<uintptr_t, Moving> moving_;
    // The obstacles of the view as they stand at each frame ahead, and those near the head's x then.
    std::vector<Obstacle> ahead_;
    std::vector<std::vector<int>> near_;
    std::vector<float> reach_;  // how far from each obstacle's centre the head can be touched, plus the cap
};

}  // namespace autopilot
