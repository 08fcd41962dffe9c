// Keeps the pairs of fixtures that touch at present, from Box2D's begin of contact to its end.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "Game/Layers/BoxStage5/Contact.h"

class ContactListener : public b2ContactListener {
public:
    ~ContactListener() override;
    void BeginContact(b2Contact* contact) override;
    // Erases the first entry of the same pair in the same order; nothing when there is none.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Read by the stage after each world step, oldest first.
    std::vector<Contact> contacts;
};
