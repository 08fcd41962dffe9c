// Each stage's answer to describeObstacles(): its obstacles as the shapes its own hit test uses. Kept apart
// from the stage files, which change for gameplay, so that this view is read and kept in one place.
#include <box2d/box2d.h>

#include <cmath>

#include "Game/Autopilot/ObstacleView.h"
#include "Game/Layers/BoxStage5/EnemyBody.h"
#include "Game/Layers/CircleRectHit.h"
#include "Game/Layers/EnemyStage3.h"
#include "Game/Layers/EnemyStage6.h"
#include "Game/Layers/EnemyStage7.h"
#include "Game/Layers/Stage10Layer.h"
#include "Game/Layers/Stage1Layer.h"
#include "Game/Layers/Stage2Layer.h"
#include "Game/Layers/Stage3Layer.h"
#include "Game/Layers/Stage4Layer.h"
#include "Game/Layers/Stage5Layer.h"
#include "Game/Layers/Stage6Layer.h"
#include "Game/Layers/Stage7Layer.h"
#include "Game/Layers/Stage8Layer.h"
#include "Game/Layers/Stage9Layer.h"
#include "Game/Layers/StageLayer.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

namespace {

using autopilot::HeadKind;
using autopilot::Obstacle;
using autopilot::ObstacleView;
using autopilot::ShapeKind;

// Action durations are in seconds and the view counts in frames: 0.5 seconds become 30.
constexpr float kFramesPerSecond = 60.f;

// The address is used only as a number that tells one node from another between frames; nothing
// here turns it back into a pointer.
uintptr_t idOf(const void* node) {
    return reinterpret_cast<uintptr_t>(node);
}

// An upright box standing still, or moved by an action when `moving`.
void addBox(ObstacleView& view, const engine::Node& node, bool moving = false) {
    Obstacle o;
    const engine::Rect box = node.getBoundingBox();
    o.shape.kind = ShapeKind::Box;
    // The middle of the bounding box, not the node's position, so the node's anchor makes no
    // difference.
    o.shape.centre = engine::Point(box.getMidX(), box.getMidY());
    o.shape.size = box.size;
    o.measureMotion = moving;
    o.id = idOf(&node);
    view.obstacles.push_back(std::move(o));
}

// A turned rectangle keeps its anchor and rotation instead of a bounding box, which would grow
// with the angle and report hits in the empty corners.
void addTurned(ObstacleView& view, const engine::Node& node, bool moving) {
    const RotatedRect rect = rotatedRectOf(node);
    Obstacle o;
    o.shape.kind = ShapeKind::Turned;
    o.shape.centre = rect.position;
    o.shape.anchor = rect.anchor;
    o.shape.size = rect.size;
    o.shape.rotation = rect.rotation;
    o.measureMotion = moving;
    o.id = idOf(&node);
    view.obstacles.push_back(std::move(o));
}

// The circle sits on the node's position, and the caller gives the radius because it differs from
// stage to stage.
void addCircle(ObstacleView& view, const engine::Node& node, float radius, bool moving) {
    Obstacle o;
    o.shape.kind = ShapeKind::Circle;
    o.shape.centre = node.getPosition();
    o.shape.radius = radius;
    o.measureMotion = moving;
    o.id = idOf(&node);
    view.obstacles.push_back(std::move(o));
}

}  // namespace

// The common part that each stage's override calls first. It empties both lists and puts back the
// default head kind, so an override that appended or chose its head kind before this call would
// lose its work.
void StageLayer::describeObstacles(ObstacleView& view) const {
    // The lists keep their room from frame to frame.
    view.obstacles.clear();
    view.road.clear();
    view.headKind = HeadKind::Box;
    view.stepX = 2.f;
    view.climb = 0.1f;
    view.running = player && !isGameEnd;
    view.screenHeight = winSize.height;
    view.undead = isUndead;
    // Without a player the head, its speed and its half size keep the values of an earlier call;
    // `running` is already false by then.
    if (!player)
        return;
    view.head = player->getPosition();
    view.velocityY = velocityY;
    view.headHalf = player->getBoundingBox().size.width / 2;
}

void Stage1Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    for (const engine::Sprite* bar : bars)
        addBox(view, *bar);
}

void Stage2Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    for (size_t i = 0; i < bars.size(); ++i) {
        const engine::Sprite* bar = bars[i];
        addBox(view, *bar);
        // The slide: down first for a bar from the top, up first for one from below.
        const auto* slide = dynamic_cast<const engine::RepeatForever*>(bar->getActionByTag(kSlideActionTag));
        const auto* cycle = slide ? dynamic_cast<const engine::Sequence*>(slide->getInnerAction()) : nullptr;
        // The bar was added above, so one without a slide of at least two steps stays in the view
        // as a box standing still.
        if (!cycle || cycle->getActions().size() < 2)
            continue;
        autopilot::Sweep& sweep = view.obstacles.back().sweep;
        const float travel = kSlideShare * bar->getBoundingBox().size.height;
        // Bars come in pairs: even indexes hang from the top and start downwards, which is a
        // negative travel, and odd ones start upwards.
        sweep.travel = i % 2 == 0 ? -travel : travel;
        sweep.moveFrames = cycle->getActions()[0]->getDuration() * kFramesPerSecond;
        sweep.waitFrames = cycle->getActions()[1]->getDuration() * kFramesPerSecond;
        // A cycle holds two moves and two waits. Moves of 1 second and waits of 0.5 give 60 and 30
        // frames, so 180 in all; 4 seconds elapsed are 240 frames, which leaves a phase of 60, the
        // end of the first move.
        const float cycleFrames = 2.f * (sweep.moveFrames + sweep.waitFrames);
        sweep.phase = std::fmod(slide->getElapsed() * kFramesPerSecond, cycleFrames);
        view.obstacles.back().sweeps = true;
    }
}

void Stage3Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    view.headKind = HeadKind::Circle;
    // An enemy has its motion measured only once it reports that it runs; until then it is
    // described as standing still.
    for (const EnemyStage3* enemy : enemies)
        addTurned(view, *enemy, enemy->getIsRun());
}

void Stage4Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    // These blocks are what the head has to stay on, so they go into `road` and not among the
    // obstacles to keep away from.
    for (const engine::Sprite* block : roads)
        view.road.push_back(block->getBoundingBox());
}

void Stage5Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    for (const engine::Sprite* block : blocks)
        addBox(view, *block, true);
}

void Stage6Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    view.headKind = HeadKind::Point;
    // The head counts as a bare point here, so the radius alone decides a hit: an enemy size of 50
    // gives 20 points.
    for (const EnemyStage6* dart : enemies)
        addCircle(view, *dart, 0.4f * enemySize, true);
}

void Stage7Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    view.headKind = HeadKind::Circle;
    for (const EnemyStage7* stick : enemies)
        addTurned(view, *stick, true);
}

void Stage8Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    view.headKind = HeadKind::Point;
    // A little less than half the width, so the circle lies just inside the picture: a ball 40
    // points wide gets a radius of 19.4.
    for (const engine::Sprite* ball : enemies)
        addCircle(view, *ball, 0.485f * ball->getBoundingBox().size.width, false);
}

// Here the obstacles are physics bodies, so their corners are read from Box2D and scaled from
// metres to the layer's points.
void Stage9Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    constexpr float kPoints = PhysicsSprite::kPointsPerMeter;
    for (const auto& record : enemyBodies) {
        const b2Body* body = record->getBody();
        if (!body)
            continue;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            // One body may carry several fixtures. Each polygon becomes an obstacle of its own,
            // with the fixture's address as its id, and other shapes are passed over.
            if (f->GetType() != b2Shape::e_polygon)
                continue;
            const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
            Obstacle o;
            o.shape.kind = ShapeKind::Polygon;
            o.id = idOf(f);
            engine::Point sum;
            for (int32 i = 0; i < polygon->m_count; ++i) {
                // The vertices are stored relative to the body; GetWorldPoint applies its position
                // and its angle, so the polygon needs no rotation of its own.
                const b2Vec2 p = body->GetWorldPoint(polygon->m_vertices[i]);
                o.shape.points.emplace_back(p.x * kPoints, p.y * kPoints);
                sum = sum + o.shape.points.back();
            }
            // Keeps the division below from dividing by zero.
            if (o.shape.points.empty())
                continue;
            // The centre is the mean of the corners: (0,0), (4,0), (4,2) and (0,2) give (2,1).
            o.shape.centre = sum * (1.f / static_cast<float>(o.shape.points.size()));
            view.obstacles.push_back(std::move(o));
        }
    }
}

void Stage10Layer::describeObstacles(ObstacleView& view) const {
    StageLayer::describeObstacles(view);
    for (const engine::Sprite* block : enemies)
        addBox(view, *block);
}
