// Two fixtures that touch, in the order Box2D reported them.
#pragma once

class b2Fixture;

struct Contact {
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;

    // The same pair in swapped order is another contact.
    bool operator==(const Contact& other) const {
        return fixtureA == other.fixtureA && fixtureB == other.fixtureB;
    }
    bool operator!=(const Contact& other) const { return !(*this == other); }
};
