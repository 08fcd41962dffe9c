// Whether a circle touches a rectangle turned about its own position: the hit test of the tilted and
// spinning obstacles, which are too far from upright for their bounding boxes to stand in for them.
#pragma once

#include "engine/Types.h"

namespace engine {
class Node;
}  // namespace engine

// A rectangle as a node draws it: its size after scaling, the anchor it hangs from, where that anchor
// stands, and its clockwise turn in degrees about that point.
struct RotatedRect {
    engine::Point position;
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Size size;
    float rotation = 0.f;
};

// True when the circle reaches strictly into the rectangle; a centre on an edge or inside counts for any
// positive radius.
bool circleTouchesRotatedRect(const engine::Point& centre, float radius, const RotatedRect& rect);

// The rectangle a node covers in its parent, read from its content size, scale, anchor, position and turn.
RotatedRect rotatedRectOf(const engine::Node& node);
