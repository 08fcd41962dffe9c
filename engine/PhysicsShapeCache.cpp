/*
 * Turns a property list of named bodies into checked, scaled polygons kept by name, then adds them
 * to Box2D bodies as fixtures. Loading runs from addShapesWithFile through readFixture to
 * readPolygon, and each level discards what came out empty. A stored shape therefore has at least
 * one fixture, and each of its fixtures at least one polygon of 3 to b2_maxPolygonVertices points.
 * addFixturesToBody relies on this and does not check again. Coordinates stay in points in the
 * cache and become metres only when a fixture is made.
 */
#include "engine/PhysicsShapeCache.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/internal/Plist.h"

namespace engine {

namespace {

// Which shape, fixture and polygon of which file a log line is about.
struct PolygonPlace {
    // Both names are references, so a place must not outlive the strings it was built from.
    const std::string& file;
    const std::string& shape;
    size_t fixture = 0;  // counted from 1, as a person reading the file counts
    size_t polygon = 0;
};

// Box2D swaps a polygon it cannot hull (too few points, points welded together, no area) for a 1 m box, so
// such polygons are dropped at load time instead. Empty when usable, otherwise why not.
std::string unusableBecause(const std::vector<Vec2>& points) {
    // This test comes first because the modulo below needs a non-empty list, and addFixturesToBody
    // copies the points into an array of b2_maxPolygonVertices.
    if (points.size() < 3 || points.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
        return std::to_string(points.size()) + " points (3 to " + std::to_string(b2_maxPolygonVertices) +
               " make a polygon)";
    }
    // Box2D welds in metres while these points are unconverted, hence the factor: a slop of 0.005
    // m gives 0.08 points.
    const float weld = 0.5f * b2_linearSlop * PhysicsShapeCache::kPointsPerMeter;
    double twiceArea = 0;
    bool welded = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % points.size()];
        // Every pair is compared, not just neighbours, since Box2D also welds points that are far
        // apart in the list.
        for (size_t j = i + 1; j < points.size(); ++j)
            welded = welded || a.distance(points[j]) < weld;
        // Shoelace sum: its sign follows the winding, so only its size is tested. (0,0), (10,0),
        // (0,10) add up to 100, twice the area of 50.
        twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // Written as "not greater" so that a NaN area, which fails any comparison, is rejected too.
    if (welded || !(std::abs(twiceArea) > static_cast<double>(weld) * weld))
        return "no area, or points closer than Box2D can tell apart";
    return {};
}

// Box2D keeps only the convex hull of a polygon: one that turns both ways loses its dents, and one that
// turns one way all round more than once (a star drawn in one stroke) crosses itself. Empty when convex.
std::string hullChanges(const std::vector<Vec2>& points) {
    constexpr double kPi = 3.14159265358979323846;
    bool left = false;
    bool right = false;
    double turning = 0;
    // Looks at the corner at b, between edges ab and bc. The edges have length because
    // unusableBecause has already refused welded points, so it must run first.
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % points.size()];
        const Vec2& c = points[(i + 2) % points.size()];
        const double ux = static_cast<double>(b.x) - a.x, uy = static_cast<double>(b.y) - a.y;
        const double vx = static_cast<double>(c.x) - b.x, vy = static_cast<double>(c.y) - b.y;
        const double cross = ux * vy - uy * vx;
        // Cross divided by this is the sine of the turn, which makes the 1e-6 limit independent of
        // the polygon's size.
        const double scale = std::hypot(ux, uy) * std::hypot(vx, vy);
        // Nearly straight corners are neither: Box2D drops such points without changing the shape.
        if (cross > 1e-6 * scale)
            left = true;
        else if (cross < -1e-6 * scale)
            right = true;
        // The signed turns of a simple outline add up to 2 pi either way round. A five-pointed
        // star turns 144 degrees five times, which is 4 pi, so the limit of 3 pi lies halfway
        // between.
        turning += std::atan2(cross, ux * vx + uy * vy);
    }
    // Tested before the total: a bow tie turns both ways, its turns cancel out, and it is reported
    // here as concave.
    if (left && right)
        return "is concave";
    if (std::abs(turning) > 3 * kPi)
        return "crosses itself";
    return {};
}

void logPolygon(const PolygonPlace& at, const std::string& what) {
    log("PhysicsShapeCache: %s, shape %s, fixture %zu, polygon %zu %s", at.file.c_str(), at.shape.c_str(),
        at.fixture, at.polygon, what.c_str());
}

// The polygon's points, scaled; empty and a log line when it cannot be used.
std::vector<Vec2> readPolygon(const PlistValue& polygon, float scaleX, float scaleY, const PolygonPlace& at) {
    std::vector<Vec2> points;
    if (!polygon.isArray()) {
        logPolygon(at, "dropped: not a list of points");
        return points;
    }
    for (const PlistValue& vertex : polygon.array) {
        Vec2 p;
        if (!parsePlistPoint(vertex.asString(), p)) {
            logPolygon(at, "dropped: a point is not {x,y}");
            // One bad point costs the whole polygon, as leaving it out would silently change the
            // outline.
            return {};
        }
        // Scaling comes before the checks, so they judge the final size: a 10-point triangle
        // scaled by 0.001 is dropped as welded. A negative scale only reverses the winding, which
        // both checks accept.
        points.emplace_back(p.x * scaleX, p.y * scaleY);
    }
    if (const std::string why = unusableBecause(points); !why.empty()) {
        logPolygon(at, "dropped: " + why);
        return {};
    }
    // Only a warning: the points are still returned, and Box2D takes the hull when the fixture is
    // made.
    if (const std::string how = hullChanges(points); !how.empty())
        logPolygon(at, how + ": its convex hull is used");
    return points;
}

// Missing keys leave the defaults of Fixture in place. On false, `out` may be partly filled and
// the caller throws it away. `at` is a copy, so polygon numbers start again for each fixture.
bool readFixture(const PlistValue& value, float scaleX, float scaleY, PolygonPlace at,
                 PhysicsShapeCache::Fixture& out) {
    if (!value.isDict())
        return false;
    if (const PlistValue* v = value.find("density"))
        out.density = static_cast<float>(v->asNumber(1.0));
    if (const PlistValue* v = value.find("friction"))
        out.friction = static_cast<float>(v->asNumber(0.0));
    if (const PlistValue* v = value.find("restitution"))
        out.restitution = static_cast<float>(v->asNumber(0.0));
    if (const PlistValue* v = value.find("isSensor"))
        out.isSensor = v->asBool(false);
    const PlistValue* polygons = value.find("polygons");
    if (!polygons || !polygons->isArray())
        return false;
    for (const PlistValue& polygon : polygons->array) {
        // Counted before reading, so a dropped polygon keeps its number and the next ones still
        // match the file.
        ++at.polygon;
        std::vector<Vec2> points = readPolygon(polygon, scaleX, scaleY, at);
        if (!points.empty())
            out.polygons.push_back(std::move(points));
    }
    return !out.polygons.empty();
}

}  // namespace

PhysicsShapeCache* PhysicsShapeCache::getInstance() {
    static PhysicsShapeCache cache;
    return &cache;
}

bool PhysicsShapeCache::addShapesWithFile(const std::string& file, float scaleX, float scaleY) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("PhysicsShapeCache: cannot find %s", file.c_str());
        return false;
    }
    const PlistValue root = loadPlistFile(path);
    // Points into `root`, which has to stay alive until the loop is done.
    const PlistValue* bodies = root.find("bodies");
    if (!bodies || !bodies->isDict()) {
        log("PhysicsShapeCache: %s has no bodies", file.c_str());
        return false;
    }
    size_t added = 0;
    for (const auto& [name, body] : bodies->dict) {
        Shape shape;
        // The anchor is a relative position, so scaleX and scaleY do not apply to it.
        if (const PlistValue* anchor = body.find("anchorpoint"))
            parsePlistPoint(anchor->asString(), shape.anchorPoint);
        if (const PlistValue* fixtures = body.find("fixtures"); fixtures && fixtures->isArray()) {
            PolygonPlace at{file, name};
            for (const PlistValue& f : fixtures->array) {
                ++at.fixture;
                Fixture fixture;
                if (readFixture(f, scaleX, scaleY, at, fixture))
                    shape.fixtures.push_back(std::move(fixture));
            }
        }
        // Skipping here leaves a shape of the same name from an earlier file as it was.
        if (shape.fixtures.empty()) {
            log("PhysicsShapeCache: shape %s in %s has no usable polygon", name.c_str(), file.c_str());
            continue;
        }
        // Replaces the whole shape: fixtures of an earlier one with this name are not merged in.
        shapes_[name] = std::move(shape);
        ++added;
    }
    // Counts this file's shapes only, so shapes cached before do not turn an empty file into a
    // success.
    if (added == 0) {
        log("PhysicsShapeCache: %s holds no shape", file.c_str());
        return false;
    }
    return true;
}

// The pointer stays valid while other shapes are added, as unordered_map does not move its
// elements. removeAllShapes() ends it, and reloading the same name changes what it points to.
const PhysicsShapeCache::Shape* PhysicsShapeCache::findShape(const std::string& shape) const {
    const auto it = shapes_.find(shape);
    return it == shapes_.end() ? nullptr : &it->second;
}

bool PhysicsShapeCache::addFixturesToBody(b2Body* body, const std::string& shape) const {
    const Shape* found = findShape(shape);
    if (!found || !body) {
        log("PhysicsShapeCache: cannot add shape %s%s", shape.c_str(), body ? "" : " to no body");
        return false;
    }
    for (const Fixture& fixture : found->fixtures) {
        // A b2FixtureDef carries one shape, so a fixture with three polygons becomes three Box2D
        // fixtures with the same material.
        for (const std::vector<Vec2>& polygon : fixture.polygons) {
            b2Vec2 vertices[b2_maxPolygonVertices];
            const int count = static_cast<int>(polygon.size());
            for (int i = 0; i < count; ++i) {
                // 64 points become 2 m.
                vertices[i].Set(polygon[static_cast<size_t>(i)].x / kPointsPerMeter,
                                polygon[static_cast<size_t>(i)].y / kPointsPerMeter);
            }
            b2PolygonShape polygonShape;
            polygonShape.Set(vertices, count);
            b2FixtureDef def;
            def.shape = &polygonShape;
            def.density = fixture.density;
            def.friction = fixture.friction;
            def.restitution = fixture.restitution;
            def.isSensor = fixture.isSensor;
            // Box2D clones the shape, so the local polygonShape may go out of scope. The world
            // must not be locked, as it is during contact callbacks.
            body->CreateFixture(&def);
        }
    }
    return true;
}

Vec2 PhysicsShapeCache::anchorPointForShape(const std::string& shape) const {
    if (const Shape* found = findShape(shape))
        return found->anchorPoint;
    log("PhysicsShapeCache: no shape named %s", shape.c_str());
    return Vec2();
}

}  // namespace engine
