/*
 * Adds a pair to a list when two fixtures begin to touch and removes one equal pair when they
 * part, leaving the list with the touches still going on.
 */
#include "Game/Layers/BoxStage5/ContactListener.h"

#include <box2d/box2d.h>

#include <algorithm>

ContactListener::~ContactListener() = default;

void ContactListener::BeginContact(b2Contact* contact) {
    if (contact)
        contacts.push_back(Contact{contact->GetFixtureA(), contact->GetFixtureB()});
}

void ContactListener::EndContact(b2Contact* contact) {
    if (!contact)
        return;
    const Contact ended{contact->GetFixtureA(), contact->GetFixtureB()};
    const auto it = std::find(contacts.begin(), contacts.end(), ended);
    // Later entries move down one place, which keeps the list oldest first.
    if (it != contacts.end())
        contacts.erase(it);
}

void ContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void ContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
