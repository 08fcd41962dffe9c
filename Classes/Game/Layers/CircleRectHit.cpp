/*
 * Tests a circle against a turned rectangle by turning the circle's centre back instead, so the
 * rectangle can be treated as upright. The nearest point of the upright rectangle then decides the
 * hit.
 */
#include "Game/Layers/CircleRectHit.h"

#include <cmath>

#include "engine/Node.h"

namespace {

constexpr float kDegreesToRadians = 0.0174533f;

double clampTo(double value, double low, double high) {
    if (low > value)
        return low;
    if (high < value)
        return high;
    return value;
}

}  // namespace

bool circleTouchesRotatedRect(const engine::Point& centre, float radius, const RotatedRect& rect) {
    const float left = rect.position.x - rect.anchor.x * rect.size.width;
    const float bottom = rect.position.y - rect.anchor.y * rect.size.height;
    const float right = left + rect.size.width;
    const float top = bottom + rect.size.height;

    // Bring the centre into the rectangle's upright frame by turning it back about the anchor's position.
    const float theta = rect.rotation * kDegreesToRadians;
    // This turns the offset counter-clockwise, undoing the clockwise rotation. At 90 degrees a
    // centre 10 below the anchor lands 10 to its right, where that part of the rectangle lies when
    // upright.
    const double c = std::cos(static_cast<double>(theta));
    const double s = std::sin(static_cast<double>(theta));
    const double dx = static_cast<double>(centre.x) - rect.position.x;
    const double dy = static_cast<double>(centre.y) - rect.position.y;
    const double ux = c * dx - s * dy + rect.position.x;
    const double uy = s * dx + c * dy + rect.position.y;

    // A centre inside is its own nearest point, which gives distance 0.
    const double qx = clampTo(ux, left, right);
    const double qy = clampTo(uy, bottom, top);
    const float ex = static_cast<float>(ux) - static_cast<float>(qx);
    const float ey = static_cast<float>(uy) - static_cast<float>(qy);
    const float distance = std::sqrt(ex * ex + ey * ey);
    // Strict, so a radius of 5 at distance 5 is a miss.
    return radius > distance;
}

RotatedRect rotatedRectOf(const engine::Node& node) {
    RotatedRect rect;
    rect.position = node.getPosition();
    rect.anchor = node.getAnchorPoint();
    rect.size = engine::Size(node.getContentSize().width * node.getScaleX(),
                             node.getContentSize().height * node.getScaleY());
    rect.rotation = node.getRotation();
    return rect;
}
