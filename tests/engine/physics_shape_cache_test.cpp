/*
 * Checks how shapes read from a plist become Box2D fixtures, and which polygons are refused on the
 * way. Each case loads a file from a temporary directory, or the game's own resources in the last
 * one, into the shared cache, then reads the cached shape, the body's fixtures or the log. The
 * cache, the file lookup and the log are process-wide, so the fixture sets them up before a case
 * and puts them back after it.
 */
#include "engine/PhysicsShapeCache.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tests/support/Paths.h"

namespace {

using engine::PhysicsShapeCache;

// The square has one fixture with two usable polygons, a box 32 points wide and a triangle. The
// degenerate shape has none: the three points of its first polygon lie on the line y = x, and its
// second has only two points.
const char* kShapes = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>metadata</key><dict><key>format</key><integer>1</integer></dict>
  <key>bodies</key>
  <dict>
    <key>square</key>
    <dict>
      <key>anchorpoint</key><string>{0.25,0.75}</string>
      <key>fixtures</key>
      <array><dict>
        <key>density</key><real>2</real>
        <key>friction</key><real>0.5</real>
        <key>restitution</key><real>0</real>
        <key>isSensor</key><true/>
        <key>polygons</key>
        <array>
          <array><string>{-16,-16}</string><string>{16,-16}</string><string>{16,16}</string><string>{-16,16}</string></array>
          <array><string>{0,0}</string><string>{32,0}</string><string>{0,32}</string></array>
        </array>
      </dict></array>
    </dict>
    <key>degenerate</key>
    <dict>
      <key>anchorpoint</key><string>{0.5,0.5}</string>
      <key>fixtures</key>
      <array><dict><key>polygons</key><array>
        <array><string>{0,0}</string><string>{1,1}</string><string>{2,2}</string></array>
        <array><string>{0,0}</string><string>{5,0}</string></array>
      </array></dict></array>
    </dict>
  </dict>
</dict></plist>)";

// One shape whose polygons are each usable, concave or unusable in its own way.
const char* kMixedShapes = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>bodies</key>
  <dict>
    <key>mixed</key>
    <dict>
      <key>fixtures</key>
      <array>
        <dict><key>polygons</key><array>
          <array><string>{0,0}</string><string>{32,0}</string><string>{0,32}</string></array>
          <array><string>{0,0}</string><string>{32,0}</string><string>{16,8}</string><string>{32,32}</string><string>{0,32}</string></array>
          <array><string>{0,0}</string><string>{32,0}</string><string>not a point</string></array>
        </array></dict>
        <dict><key>polygons</key><array>
          <string>{0,0}</string>
          <array><string>{0,0}</string><string>{5,0}</string></array>
          <array><string>{0,0}</string><string>{8,0}</string><string>{16,0}</string></array>
          <array><string>{0,0}</string><string>{16,0}</string><string>{16,16}</string><string>{0,16}</string></array>
          <array><string>{0,32}</string><string>{19,-26}</string><string>{-30,10}</string><string>{30,10}</string><string>{-19,-26}</string></array>
        </array></dict>
      </array>
    </dict>
  </dict>
</dict></plist>)";

class PhysicsShapeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a case asks the cache to read it.
        std::ofstream(dir_.file("shapes.plist")) << kShapes;
        engine::FileUtils::getInstance()->setResourceRoot(dir_.path());
        PhysicsShapeCache::getInstance()->removeAllShapes();
        engine::setLogToStderr(false);
        ASSERT_TRUE(engine::setLogFile(dir_.file("log.txt")));
    }
    void TearDown() override {
        engine::setLogFile("");
        engine::setLogToStderr(true);
        PhysicsShapeCache::getInstance()->removeAllShapes();
        engine::FileUtils::reset();
    }

    // Reads the file from its start on every call, so the result is the whole log of the case so
    // far and not only what is new.
    std::string logText() const {
        std::ifstream in(dir_.file("log.txt"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The world owns the body and frees it with its fixtures when the test object goes, so cases
    // never delete one.
    b2Body* makeBody() {
        b2BodyDef def;
        def.type = b2_staticBody;
        return world_.CreateBody(&def);
    }

    testing_support::TempDir dir_;
    b2World world_{b2Vec2(0, 0)};
};

TEST_F(PhysicsShapeCacheTest, AddsEveryPolygonInMetresWithItsFixtureSettings) {
    auto* cache = PhysicsShapeCache::getInstance();
    ASSERT_TRUE(cache->addShapesWithFile("shapes.plist", 1.f, 1.f));
    b2Body* body = makeBody();
    ASSERT_TRUE(cache->addFixturesToBody(body, "square"));

    int fixtures = 0;
    // Box2D puts a new fixture at the head of the list, so the loop tells the polygons apart by
    // their vertex count and not by position.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        EXPECT_FLOAT_EQ(f->GetDensity(), 2.f);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
        EXPECT_TRUE(f->IsSensor());
        ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
        const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
        if (polygon->m_count == 4) {
            // 32 points across is one metre across.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
            for (int i = 0; i < polygon->m_count; ++i) {
                minX = std::min(minX, polygon->m_vertices[i].x);
                maxX = std::max(maxX, polygon->m_vertices[i].x);
                minY = std::min(minY, polygon->m_vertices[i].y);
            }
            // The corners run from -16 to 16 points, which is -0.5 to 0.5 metres. The lower edge
            // at -0.5 also shows that the off-centre anchor point does not shift the polygon.
            EXPECT_NEAR(maxX - minX, 1.f, 1e-5);
            EXPECT_NEAR(minY, -0.5f, 1e-5);
        } else {
            EXPECT_EQ(polygon->m_count, 3);
        }
    }
    // A Box2D fixture carries a single shape, so the one plist fixture becomes two, both with the
    // same density, friction and sensor flag.
    EXPECT_EQ(fixtures, 2);
    EXPECT_EQ(cache->anchorPointForShape("square"), engine::Vec2(0.25f, 0.75f));
}

TEST_F(PhysicsShapeCacheTest, ScaleAppliesToThePolygons) {
    auto* cache = PhysicsShapeCache::getInstance();
    ASSERT_TRUE(cache->addShapesWithFile("shapes.plist", 2.f, 0.5f));
    const PhysicsShapeCache::Shape* shape = cache->findShape("square");
    ASSERT_NE(shape, nullptr);
    // The third corner {16,16} is multiplied by 2 and 0.5 to give (32,8). The cached shape is
    // still in points; the division by 32 shows up only in the fixtures on the body.
    EXPECT_EQ(shape->fixtures[0].polygons[0][2], engine::Vec2(32.f, 8.f));
}

TEST_F(PhysicsShapeCacheTest, ShapesWithoutAUsablePolygonAreLeftOut) {
    // A polygon Box2D could not hull would silently become a one-metre box.
    auto* cache = PhysicsShapeCache::getInstance();
    ASSERT_TRUE(cache->addShapesWithFile("shapes.plist"));
    EXPECT_FALSE(cache->hasShape("degenerate"));
    EXPECT_FALSE(cache->addFixturesToBody(makeBody(), "degenerate"));
}

TEST_F(PhysicsShapeCacheTest, EachDroppedOrConcavePolygonIsLoggedOnceByShapeAndPolygon) {
    std::ofstream(dir_.file("mixed.plist")) << kMixedShapes;
    auto* cache = PhysicsShapeCache::getInstance();
    ASSERT_TRUE(cache->addShapesWithFile("mixed.plist"));
    // Numbers count from one and include dropped polygons, so they match positions in the file.
    // Polygon 2 of fixture 1 is concave because {16,8} dents its right side. The star, polygon 5
    // of fixture 2, turns the same way at all five corners, so a check of turn directions alone
    // would take it for convex. The first triangle and the 16-point box produce no line.
    EXPECT_EQ(logText(),
              "PhysicsShapeCache: mixed.plist, shape mixed, fixture 1, polygon 2 is concave: its convex hull "
              "is used\n"
              "PhysicsShapeCache: mixed.plist, shape mixed, fixture 1, polygon 3 dropped: a point is not "
              "{x,y}\n"
              "PhysicsShapeCache: mixed.plist, shape mixed, fixture 2, polygon 1 dropped: not a list of "
              "points\n"
              "PhysicsShapeCache: mixed.plist, shape mixed, fixture 2, polygon 2 dropped: 2 points (3 to 8 "
              "make a polygon)\n"
              "PhysicsShapeCache: mixed.plist, shape mixed, fixture 2, polygon 3 dropped: no area, or points "
              "closer than Box2D can tell apart\n"
              "PhysicsShapeCache: mixed.plist, shape mixed, fixture 2, polygon 5 crosses itself: its convex "
              "hull is used\n");

    // Adding the shape to bodies says nothing more.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cache->addFixturesToBody(makeBody(), "mixed"));
    const PhysicsShapeCache::Shape* shape = cache->findShape("mixed");
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->fixtures.size(), 2u);
    EXPECT_EQ(shape->fixtures[0].polygons.size(), 2u);
    EXPECT_EQ(shape->fixtures[1].polygons.size(), 2u);
    // Six lines before the three bodies were made and six after, so polygons are judged on loading
    // and not per body.
    const std::string log = logText();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
}

TEST_F(PhysicsShapeCacheTest, ConvexPolygonsAreQuiet) {
    auto* cache = PhysicsShapeCache::getInstance();
    ASSERT_TRUE(cache->addShapesWithFile("shapes.plist"));
    // Only the degenerate shape's two polygons are reported.
    const std::string log = logText();
    EXPECT_EQ(log.find("shape square"), std::string::npos) << log;
    EXPECT_NE(log.find("shape degenerate, fixture 1, polygon 1 dropped"), std::string::npos) << log;
    EXPECT_NE(log.find("shape degenerate, fixture 1, polygon 2 dropped"), std::string::npos) << log;
}

TEST_F(PhysicsShapeCacheTest, MissingFileShapeOrBodyIsRefused) {
    auto* cache = PhysicsShapeCache::getInstance();
    EXPECT_FALSE(cache->addShapesWithFile("nowhere.plist"));
    // A well-formed plist that has no bodies is refused just like a file that is not there.
    std::ofstream(dir_.file("empty.plist")) << "<plist version=\"1.0\"><dict/></plist>";
    EXPECT_FALSE(cache->addShapesWithFile("empty.plist"));
    // A good file is loaded first so that the refusals below come from the name or the body and
    // not from an empty cache.
    ASSERT_TRUE(cache->addShapesWithFile("shapes.plist"));
    b2Body* body = makeBody();
    EXPECT_FALSE(cache->addFixturesToBody(body, "unknown"));
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    EXPECT_FALSE(cache->addFixturesToBody(nullptr, "square"));
    EXPECT_EQ(cache->anchorPointForShape("unknown"), engine::Vec2());
}

TEST_F(PhysicsShapeCacheTest, TheGamesBodyFileDefinesItsThreeShapes) {
    // Replaces the temporary root from SetUp, so this case reads the real resource file; TearDown
    // resets the lookup again.
    engine::FileUtils::getInstance()->setResourceRoot(testing_support::resourceDir());
    engine::FileUtils::getInstance()->setSearchPaths({"fonts", "images", "sounds"});
    auto* cache = PhysicsShapeCache::getInstance();
    ASSERT_TRUE(cache->addShapesWithFile("main_player_body.plist", 1.f, 1.f));
    for (const char* name : {"main_rope", "main_enemy_stage_5_1", "main_enemy_stage_5_2"}) {
        b2Body* body = makeBody();
        EXPECT_TRUE(cache->addFixturesToBody(body, name)) << name;
        EXPECT_NE(body->GetFixtureList(), nullptr) << name;
    }
    EXPECT_EQ(logText(), "");
}

}  // namespace
