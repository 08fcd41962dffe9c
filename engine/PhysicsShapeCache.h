// Named rigid-body shapes from a body-shape file (convex polygons in points around an anchor), added as
// fixtures to Box2D bodies. 32 points make one Box2D metre.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"

class b2Body;

namespace engine {

class PhysicsShapeCache {
public:
    static constexpr float kPointsPerMeter = 32.f;

    static PhysicsShapeCache* getInstance();

    // Loads every shape of the file (found through the file search paths), scaling the polygons. Shapes of
    // the same name are replaced. False and a log line when the file is missing or holds no shape. A polygon
    // Box2D cannot use is dropped, and a concave one is taken as its hull, each with one line naming it.
    bool addShapesWithFile(const std::string& file, float scaleX = 1.f, float scaleY = 1.f);
    // Adds the shape's fixtures to the body; false and a log line for an unknown shape or a null body.
    bool addFixturesToBody(b2Body* body, const std::string& shape) const;
    // The relative anchor the shape was drawn around; (0, 0) and a log line for an unknown shape.
    Vec2 anchorPointForShape(const std::string& shape) const;
    bool hasShape(const std::string& shape) const { return shapes_.count(shape) != 0; }
    void removeAllShapes() { shapes_.clear(); }

    struct Fixture {
        float density = 1.f;
        float friction = 0.f;
        float restitution = 0.f;
        bool isSensor = false;
        std::vector<std::vector<Vec2>> polygons;  // points, relative to the anchor
    };
    struct Shape {
        Vec2 anchorPoint;
        std::vector<Fixture> fixtures;
    };
    const Shape* findShape(const std::string& shape) const;

private:
    PhysicsShapeCache() = default;

    std::unordered_map<std::string, Shape> shapes_;
};

}  // namespace engine
