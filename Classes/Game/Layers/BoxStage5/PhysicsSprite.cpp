/*
 * Builds a Box2D body from a sprite's position and a named shape, and ties the two together. The
 * shape name, sprite, body type and world have to be set before LoadBody, and settleBody follows
 * it.
 */
#include "Game/Layers/BoxStage5/PhysicsSprite.h"

#include <box2d/box2d.h>

#include <cstdint>

#include "engine/Log.h"
#include "engine/PhysicsShapeCache.h"
#include "engine/Sprite.h"

PhysicsSprite::~PhysicsSprite() {
    setSprite(nullptr);
}

void PhysicsSprite::setSprite(engine::Sprite* newSprite) {
    sprite = newSprite;
}

void PhysicsSprite::setBodyType(int kind) {
    // Codes 1 and 2 are the reverse of Box2D's own numbering, so kind 2 is stored as 1 and kind 1
    // as 2.
    switch (kind) {
        case 0:
            bodyType = b2_staticBody;
            break;
        case 2:
            bodyType = b2_kinematicBody;
            break;
        default:
            bodyType = b2_dynamicBody;
            break;
    }
}

void PhysicsSprite::LoadBody() {
    if (!world) {
        engine::log("PhysicsSprite: no world to make the body of %s in", shapeName.c_str());
        return;
    }
    if (body) {
        engine::log("PhysicsSprite: %s already has a body", shapeName.c_str());
        return;
    }
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(bodyType);
    // A sprite at x 320 puts the body at 10 metres; without a sprite the body starts at the
    // world's origin.
    if (sprite)
        def.position.Set(sprite->getPositionX() / kPointsPerMeter, sprite->getPositionY() / kPointsPerMeter);
    body = world->CreateBody(&def);
    body->SetFixedRotation(true);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);

    engine::PhysicsShapeCache* shapes = engine::PhysicsShapeCache::getInstance();
    shapes->addFixturesToBody(body, shapeName);
    // The fixtures are drawn around the shape's anchor; the sprite must hang from the same point.
    if (sprite && shapes->hasShape(shapeName))
        sprite->setAnchorPoint(shapes->anchorPointForShape(shapeName));
}

void PhysicsSprite::settleBody() {
    // LoadBody may have given up without a world, leaving nothing to settle.
    if (!body)
        return;
    body->SetTransform(body->GetPosition(), 0.f);
    body->SetFixedRotation(false);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}
