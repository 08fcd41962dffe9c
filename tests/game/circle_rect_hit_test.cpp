/*
 * Checks the hit test of a circle against a turned rectangle, first with cases worked out by hand
 * and then against the engine. The function needs nothing but the values in a RotatedRect, so the
 * table of cases does without nodes. The node tests then make sure that rotatedRectOf() takes
 * those values from a node with its scale applied, and that the hit answer agrees with the node's
 * own transform.
 */
#include "Game/Layers/CircleRectHit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

struct HitCase {
    const char* what;
    RotatedRect rect;
    engine::Point centre;
    float radius;
    bool hits;
};

// A 40 × 20 box centred at (100, 100), and a 20 × 20 square centred at the origin turned 45 degrees, whose
// corners then lie on the axes 10√2 ≈ 14.142 from the centre.
const RotatedRect kBox{{100.f, 100.f}, {0.5f, 0.5f}, {40.f, 20.f}, 0.f};
// The quarter turn about the centre swaps the sides: the box covers x from 90 to 110 and y from 80
// to 120.
const RotatedRect kBoxUpright{{100.f, 100.f}, {0.5f, 0.5f}, {40.f, 20.f}, 90.f};
const RotatedRect kDiamond{{0.f, 0.f}, {0.5f, 0.5f}, {20.f, 20.f}, 45.f};
// Anchored at its lower left corner, it covers x from 50 to 90 and y from 50 to 70.
const RotatedRect kCornerHung{{50.f, 50.f}, {0.f, 0.f}, {40.f, 20.f}, 0.f};
// Positive angles turn clockwise, so the box swings down about that corner and covers x from 50 to
// 70 and y from 10 to 50.
const RotatedRect kCornerHungTurned{{50.f, 50.f}, {0.f, 0.f}, {40.f, 20.f}, 90.f};

// A hit needs a distance strictly below the radius. From (130, 100) the edge at x = 120 is 10
// away: radius 10 misses, 10.01 hits. Radius 0 misses even from inside. The centre (123, 114) is 3
// across and 4 up from the corner (120, 110), so 5 away, hence 4.9 and 5.1. At the diamond, 15 −
// 14.142 = 0.858 lies between 0.8 and 0.9.
const HitCase kCases[] = {
    {"centre inside", kBox, {110.f, 95.f}, 0.01f, true},
    {"centre at the anchor", kBox, {100.f, 100.f}, 0.01f, true},
    {"zero radius inside", kBox, {100.f, 100.f}, 0.f, false},
    {"centre on the right edge", kBox, {120.f, 100.f}, 0.01f, true},
    {"centre on the top edge", kBox, {90.f, 110.f}, 0.01f, true},
    {"centre on a corner", kBox, {80.f, 90.f}, 0.01f, true},
    {"outside, short of the edge", kBox, {130.f, 100.f}, 9.9f, false},
    {"outside, exactly reaching the edge", kBox, {130.f, 100.f}, 10.f, false},
    {"outside, past the edge", kBox, {130.f, 100.f}, 10.01f, true},
    {"outside beyond a corner", kBox, {123.f, 114.f}, 4.9f, false},
    {"overlapping a corner", kBox, {123.f, 114.f}, 5.1f, true},
    {"far away", kBox, {300.f, 300.f}, 50.f, false},
    {"turned upright: above the old top", kBoxUpright, {100.f, 115.f}, 0.01f, true},
    {"turned upright: beside the old side", kBoxUpright, {115.f, 100.f}, 4.9f, false},
    {"turned upright: reaching the new side", kBoxUpright, {115.f, 100.f}, 5.1f, true},
    {"diamond: short of a corner", kDiamond, {0.f, 15.f}, 0.8f, false},
    {"diamond: over a corner", kDiamond, {0.f, 15.f}, 0.9f, true},
    {"diamond: short of a corner on the side", kDiamond, {-15.f, 0.f}, 0.8f, false},
    {"diamond: over a corner on the side", kDiamond, {-15.f, 0.f}, 0.9f, true},
    // Inside the diamond's upright bounding box but 1.314 from its slanted edge.
    {"diamond: in the box, off the edge", kDiamond, {8.f, 8.f}, 1.2f, false},
    {"diamond: in the box, over the edge", kDiamond, {8.f, 8.f}, 1.4f, true},
    {"diamond: where the unturned square would be", kDiamond, {-9.f, -9.f}, 0.5f, false},
    {"hung from its corner: inside", kCornerHung, {55.f, 55.f}, 0.01f, true},
    {"hung from its corner: left of it", kCornerHung, {49.f, 55.f}, 0.9f, false},
    {"hung from its corner: reaching it", kCornerHung, {49.f, 55.f}, 1.1f, true},
    {"turned about its corner: where it was", kCornerHungTurned, {60.f, 60.f}, 0.5f, false},
    {"turned about its corner: where it went", kCornerHungTurned, {60.f, 30.f}, 0.5f, true},
};

TEST(CircleRectHit, CasesAroundTheRectangle) {
    for (const HitCase& c : kCases)
        EXPECT_EQ(circleTouchesRotatedRect(c.centre, c.radius, c.rect), c.hits) << c.what;
}

// Nodes made by create() belong to the autorelease pool until the frame ends; these tests have no frames.
class CircleRectHitNode : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

TEST_F(CircleRectHitNode, ReadsTheRectangleANodeDraws) {
    engine::Node* node = engine::Node::create();
    ASSERT_NE(node, nullptr);
    node->setContentSize(engine::Size(16.f, 8.f));
    node->setAnchorPoint(engine::Vec2(0.25f, 0.75f));
    node->setScale(1.25f);
    node->setRotation(30.f);
    node->setPosition(40.f, 60.f);
    // The size comes out scaled, 16 × 1.25 = 20 and 8 × 1.25 = 10, while the anchor is a fraction
    // of the size and stays as it was.
    const RotatedRect rect = rotatedRectOf(*node);
    EXPECT_EQ(rect.position, engine::Point(40.f, 60.f));
    EXPECT_EQ(rect.anchor, engine::Vec2(0.25f, 0.75f));
    EXPECT_FLOAT_EQ(rect.size.width, 20.f);
    EXPECT_FLOAT_EQ(rect.size.height, 10.f);
    EXPECT_FLOAT_EQ(rect.rotation, 30.f);
}

// The turn undone by the test must be the engine's own: over a grid of centres, the answer agrees with the
// distance to the node's rectangle mapped through the node's transform.
TEST_F(CircleRectHitNode, AgreesWithTheEnginesTransformAtEveryAngle) {
    engine::Node* node = engine::Node::create();
    ASSERT_NE(node, nullptr);
    node->setContentSize(engine::Size(24.f, 10.f));
    node->setScale(1.25f);
    node->setPosition(0.f, 0.f);
    for (float angle : {0.f, 20.f, 45.f, 90.f, 135.f, 200.f, -30.f}) {
        node->setRotation(angle);
        const RotatedRect rect = rotatedRectOf(*node);
        const engine::AffineTransform toNode = node->getParentToNodeTransform();
        const engine::AffineTransform toParent = node->getNodeToParentTransform();
        const engine::Size content = node->getContentSize();
        for (float x = -24.f; x <= 24.f; x += 3.f) {
            for (float y = -24.f; y <= 24.f; y += 3.f) {
                // In the node's space the rectangle is upright, so clamping finds its nearest
                // point. That point is mapped back before measuring, because with a scale of 1.25
                // a distance taken in node space would be too short.
                const engine::Point local = toNode.apply({x, y});
                const engine::Point nearest = toParent.apply(
                    {std::clamp(local.x, 0.f, content.width), std::clamp(local.y, 0.f, content.height)});
                const float distance = std::hypot(nearest.x - x, nearest.y - y);
                // A radius just under the distance and one just over it must give opposite
                // answers. The margin of 0.05 keeps float rounding from deciding.
                for (float radius : {distance - 0.05f, distance + 0.05f}) {
                    // For a centre inside, the distance is about 0 and the smaller radius would be
                    // negative. Just the larger one is tried then, and it has to hit.
                    if (radius <= 0.f)
                        continue;
                    EXPECT_EQ(circleTouchesRotatedRect({x, y}, radius, rect), radius > distance)
                        << angle << " (" << x << ", " << y << ") r " << radius;
                }
            }
        }
    }
}

}  // namespace
