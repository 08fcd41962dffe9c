// The body-shape file: whatever it holds, the cache loads the shapes it can, and every loaded shape adds its
// fixtures to a real Box2D body without tripping Box2D's own checks.
#include <box2d/box2d.h>

#include "engine/PhysicsShapeCache.h"
#include "engine/internal/Plist.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    engine::PhysicsShapeCache& cache = *engine::PhysicsShapeCache::getInstance();
    cache.removeAllShapes();
    const std::string file = fuzz::writeScratch("bodies.plist", data, size);
    if (!cache.addShapesWithFile(file, 0.5f, 0.5f))
        return 0;

    b2World world(b2Vec2(0.f, 0.f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    const engine::PlistValue root = engine::parsePlist(fuzz::asText(data, size));
    if (const engine::PlistValue* bodies = root.find("bodies")) {
        for (const auto& [name, shape] : bodies->dict) {
            if (cache.hasShape(name)) {
                cache.addFixturesToBody(body, name);
                cache.anchorPointForShape(name);
            }
        }
    }
    world.Step(1.f / 60.f, 8, 3);
    cache.removeAllShapes();
    return 0;
}
