// The autopilot's thumb: from what the stage shows (ObstacleView) it decides each frame whether the finger is
// down. It flies the head ahead in its own copy of the head's motion rule, trying plans that steer to one
// height and then maybe another, and keeps the plan that stays furthest from every obstacle and edge. It
// never touches the stage; it only answers with the finger.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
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

    // One obstacle as it stands at one frame ahead, with what the room to it needs that no plan changes.
    struct Probe {
        int obstacle = 0;  // index in ahead_
        ShapeKind kind = ShapeKind::Box;
        float y = 0.f;      // its centre's height then, for the test against the reach
        float reach = 0.f;  // how far from that centre the head can be touched, plus the cap
        engine::Point centre;
        float halfWidth = 0.f;  // Box: grown by the head; Turned: the rectangle's own
        float halfHeight = 0.f;
        float radius = 0.f;  // Circle
        float less = 0.f;    // taken off the distance: the head's reach where it is not in the sizes
        float cosA = 0.f;    // Turned: the turn undone, and the rectangle's centre off its anchor
        float sinA = 0.f;
        float offX = 0.f;
        float offY = 0.f;
        size_t firstPoint = 0;  // Polygon: its points in points_
        size_t pointCount = 0;
    };
    // A flight part flown: the state after `frame` frames, and how it ended when it hit.
    struct Flight {
        float y = 0.f;
        float v = 0.f;
        float sum = 0.f;
        float clearance = 0.f;
        int frame = 0;
        bool ended = false;
        PlanOutcome outcome;
    };

    // What stays of one obstacle over the frames ahead.
    struct Standing {
        float reach = 0.f;      // how far from its centre the head can be touched, plus the cap
        float sweepFrom = 0.f;  // its slide's offset now
        bool still = false;     // no motion: one probe serves every frame
        size_t probe = 0;
        bool runKnown = false;  // still, and near over the frames from nearFrom to before nearTo
        int nearFrom = 0;
        int nearTo = 0;
        size_t movedFrom = 0;  // otherwise its near frames and their probes are moved_[movedFrom, movedTo)
        size_t movedTo = 0;
    };

    static Probe probeOf(const ObstacleView& view, const Shape& shape, const engine::Point& centre,
                         float rotation);
    static float roomTo(const Probe& probe, const engine::Point& centre, const engine::Point* points);
    void measure(const ObstacleView& view);
    void collectNear(const ObstacleView& view);
    PlanOutcome fly(const ObstacleView& view, const Plan& plan, int limit) const;
    Flight start(const ObstacleView& view) const;
    // Flies `plan` on to frame `until`. With `beat`, gives up (false) once the plan cannot score above it.
    bool flyOn(const ObstacleView& view, const Plan& plan, Flight& flight, int until,
               const float* beat) const;
    PlanOutcome land(const ObstacleView& view, const Flight& flight, int limit) const;
    float roomAt(const ObstacleView& view, int frame, const engine::Point& centre) const;
    void collectTargets(const ObstacleView& view);
    static float score(const PlanOutcome& o, const ObstacleView& view, const Plan& plan);

    uint64_t frame_ = 0;
    int sinceSearch_ = 0;
    bool hasPlan_ = false;
    Plan plan_;
    PlanOutcome outcome_;
    std::unordered_map<uintptr_t, Moving> moving_;
    // The obstacles of the view with their motion, and those near the head's x at each frame ahead.
    std::vector<Obstacle> ahead_;
    std::vector<Probe> probes_;
    // Indices in probes_, frame after frame: frame i's from near_[frameProbes_[i]] to before
    // near_[frameProbes_[i + 1]].
    std::vector<size_t> near_;
    std::vector<size_t> frameProbes_;
    std::vector<engine::Point> points_;
    std::vector<Standing> standing_;
    std::vector<std::pair<int, size_t>> moved_;  // frame, probe
    std::vector<size_t> fill_;                   // where each frame's next index goes in near_
    std::vector<float> headX_;                   // the head's x at each frame ahead
    // Scratch of a search, kept from decision to decision.
    std::vector<float> targets_;
    std::vector<char> seen_;
    struct Tried {
        float score;
        float target;
    };
    std::vector<Tried> singles_;
    std::vector<std::pair<size_t, Flight>> dropped_;  // singles_ index, flight so far
};

}  // namespace autopilot
