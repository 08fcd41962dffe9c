// What a stage shows the autopilot: the head as the stage tests it, and every obstacle that can hit it in the
// next second or two, as plain shapes in the stage layer's own design points with the motion they keep.
// A stage fills it from its own fields; nothing here points back into the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Types.h"

namespace autopilot {

// How the stage tests the head against its obstacles.
enum class HeadKind {
    Box,     // the head's upright box of half size `headHalf`
    Circle,  // a circle of radius `headHalf`
    Point,   // the head's centre alone (the obstacle's own radius says how near is a hit)
};

enum class ShapeKind {
    Box,      // upright rectangle: `centre`, `size`
    Circle,   // `centre`, `radius`
    Turned,   // rectangle of `size` hung from `anchor` at `centre`, turned `rotation` degrees clockwise
    Polygon,  // convex polygon `points`, counter-clockwise
};

struct Shape {
    ShapeKind kind = ShapeKind::Box;
    engine::Point centre;
    engine::Size size;
    float radius = 0.f;
    engine::Vec2 anchor{0.5f, 0.5f};
    float rotation = 0.f;
    std::vector<engine::Point> points;
};

// A slide to and fro, over and over: `travel` points up (negative: down) in `moveFrames`, a wait of
// `waitFrames`, the way back in `moveFrames`, another wait; `phase` frames into that cycle now.
struct Sweep {
    float travel = 0.f;
    float moveFrames = 0.f;
    float waitFrames = 0.f;
    float phase = 0.f;
    // How far the slide has gone from its start of cycle after `frames` into it.
    float offsetAt(float frames) const;
};

struct Obstacle {
    Shape shape;
    // Points a frame it goes on moving (and degrees a frame it keeps turning) in the coming frames.
    engine::Vec2 velocity;
    float spin = 0.f;
    // Set when the stage cannot say how it moves (an engine action drives it): the autopilot measures the
    // motion itself from one frame to the next, by `id`.
    bool measureMotion = false;
    uintptr_t id = 0;
    // A slide the stage knows, on top of the velocity.
    bool sweeps = false;
    Sweep sweep;
};

struct ObstacleView {
    bool running = false;  // the stage steps this frame and the next
    engine::Point head;
    float velocityY = 0.f;
    float stepX = 2.f;   // the head's x gain a frame
    float climb = 0.1f;  // its speed change a frame, up while held, down otherwise
    HeadKind headKind = HeadKind::Box;
    float headHalf = 2.5f;
    float screenHeight = 0.f;
    bool undead = false;
    std::vector<Obstacle> obstacles;
    // The road stage: the head must touch at least one of these blocks (an empty list: no road).
    std::vector<engine::Rect> road;
};

}  // namespace autopilot
