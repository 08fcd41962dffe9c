// A picture paired with a Box2D body built from a named shape of the body-shape file. The body never moves
// by itself: the stage places the sprite and sets the body's transform to match, and asks the world only
// which shapes touch. 32 points make one metre both ways.
#pragma once

#include "engine/RefPtr.h"

#include <string>

class b2Body;
class b2World;

namespace engine {
class Sprite;
}  // namespace engine

class PhysicsSprite {
public:
    static constexpr float kPointsPerMeter = 32.f;

    PhysicsSprite() = default;
    PhysicsSprite(const PhysicsSprite&) = delete;
    PhysicsSprite& operator=(const PhysicsSprite&) = delete;
    // Lets go of the sprite; the body belongs to the world and is destroyed through it.
    virtual ~PhysicsSprite();

    virtual bool isDirty() const { return true; }

    void setWorld(b2World* newWorld) { world = newWorld; }
    // The game's kind code: 0 static, 1 dynamic, 2 kinematic, anything else dynamic.
    void setBodyType(int kind);
    // Creates the body at the sprite's position in metres with the shape's fixtures, and anchors the sprite
    // where the shape was drawn around. Logs and does nothing without a world or when a body exists.
    void LoadBody();

    engine::Sprite* getSprite() const { return sprite; }
    b2Body* getBody() const { return body; }
    b2World* getWorld() const { return world; }
    // A Box2D body type: 0 static, 1 kinematic, 2 dynamic.
    int getBodyType() const { return bodyType; }
    const std::string& getShapeName() const { return shapeName; }

protected:
    // Keeps a reference to the picture for as long as the record lives.
    void setSprite(engine::Sprite* newSprite);
    // Transform to its own position with angle 0, free rotation, and this record as the body's user data.
    void settleBody();

    engine::RefPtr<engine::Sprite> sprite;
    b2Body* body = nullptr;    // the world's
    b2World* world = nullptr;  // not owned
    int bodyType = 0;
    std::string shapeName;
};
