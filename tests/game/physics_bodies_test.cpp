/*
 * Tests the records that tie a sprite to a Box2D body, and the listener that lists touching
 * fixtures, against a real world without gravity. A record is given its picture, then its world,
 * then its body, since the body is built from the shape name and position already present. Contact
 * tests place bodies by hand and step the world once, which makes Box2D call the listener. Shapes
 * come from a shared cache that is refilled before each test and emptied after it.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Layers/BoxStage5/Contact.h"
#include "Game/Layers/BoxStage5/ContactListener.h"
#include "Game/Layers/BoxStage5/EnemyBody.h"
#include "Game/Layers/BoxStage5/PhysicsSprite.h"
#include "Game/Layers/BoxStage5/PlayerBody.h"
#include "engine/PhysicsShapeCache.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/GameFixture.h"

namespace {

// Must agree with the scale used when a body is created: the test below expects a sprite at (64,
// 96) to give a body at (2, 3).
constexpr float kPointsPerMeter = 32.f;

// Box2D links a body's fixtures in a list and offers no count of them, so the list is walked to
// its null end.
int fixtureCount(const b2Body* body) {
    int count = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        ++count;
    return count;
}

// A Box2D fixture holds one shape, so a cached fixture made of several polygons turns into several
// body fixtures. The sum over polygons is therefore the number to compare with fixtureCount. The
// shape must be loaded, because the lookup result is used without a null check.
size_t polygonCount(const std::string& shape) {
    size_t count = 0;
    for (const auto& fixture : engine::PhysicsShapeCache::getInstance()->findShape(shape)->fixtures)
        count += fixture.polygons.size();
    return count;
}

// Matches part of a line, so the tests depend on the telling words and not on the full log text.
bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

class PhysicsBodiesTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The cache is shared by the whole process; emptying it first makes sure that only this
        // file's shapes are found.
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
        ASSERT_TRUE(engine::PhysicsShapeCache::getInstance()->addShapesWithFile("main_player_body.plist"));
        // With zero gravity a dynamic body stays where a test puts it, so contacts depend on the
        // chosen positions alone.
        world_ = std::make_unique<b2World>(b2Vec2(0.f, 0.f));
        world_->SetContactListener(&listener_);
    }
    void TearDown() override {
        // The world goes first, while the listener that it points to and the base fixture still
        // exist.
        world_.reset();
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
        GameFixture::TearDown();
    }

    // A standing obstacle whose bottom centre sits at the given point, and the head's shadow at another.
    std::unique_ptr<EnemyBody> makeEnemy(engine::Vec2 at) {
        // The order is fixed: the picture step also sets the shape name, the body needs a world,
        // and the transform needs a body. A call with x = 100 puts the body at 100 / 32 = 3.125
        // metres.
        auto enemy = std::make_unique<EnemyBody>();
        enemy->initSprite(false);
        enemy->setWorld(world_.get());
        enemy->createBody();
        enemy->getBody()->SetTransform(b2Vec2(at.x / kPointsPerMeter, at.y / kPointsPerMeter), 0.f);
        return enemy;
    }
    std::unique_ptr<PlayerBody> makePlayer(engine::Vec2 at) {
        auto player = std::make_unique<PlayerBody>();
        player->initSprite();
        player->setWorld(world_.get());
        player->createBody();
        player->getBody()->SetTransform(b2Vec2(at.x / kPointsPerMeter, at.y / kPointsPerMeter), 0.f);
        return player;
    }
    // Moving a body with SetTransform does not call the listener; the step does, when it updates
    // the contacts. One step is enough for a begin or an end to show up.
    void stepWorld() { world_->Step(1.f / 60.f, 8, 1); }

    // Declared before the world, so it is destroyed after it: the world keeps only a plain pointer
    // to the listener.
    ContactListener listener_;
    std::unique_ptr<b2World> world_;
};

TEST_F(PhysicsBodiesTest, ANewRecordHoldsNothingAndIsAlwaysDirty) {
    PhysicsSprite record;
    EXPECT_EQ(record.getSprite(), nullptr);
    EXPECT_EQ(record.getBody(), nullptr);
    EXPECT_EQ(record.getWorld(), nullptr);
    EXPECT_TRUE(record.getShapeName().empty());
    EXPECT_TRUE(record.isDirty());
    EnemyBody enemy;
    EXPECT_FALSE(enemy.getIsAddedScore());
    EXPECT_TRUE(enemy.isDirty());
}

// The codes are not Box2D's own numbers. Box2D counts static 0, kinematic 1, dynamic 2, so codes 1
// and 2 trade places: code 1 is stored as 2. Codes outside 0 to 2, negative ones included, fall
// back to dynamic.
TEST_F(PhysicsBodiesTest, KindCodesMapToBox2DBodyTypes) {
    const struct {
        int kind;
        b2BodyType type;
    } cases[] = {{0, b2_staticBody},  {1, b2_dynamicBody},  {2, b2_kinematicBody},
                 {5, b2_dynamicBody}, {-1, b2_dynamicBody}, {3, b2_dynamicBody}};
    for (const auto& c : cases) {
        PhysicsSprite record;
        record.setBodyType(c.kind);
        EXPECT_EQ(record.getBodyType(), static_cast<int>(c.type)) << c.kind;
        // The stored type is the one the body is made with.
        record.setWorld(world_.get());
        // The type is read when the body is made, so it has to be set before this call.
        record.LoadBody();
        ASSERT_NE(record.getBody(), nullptr) << c.kind;
        EXPECT_EQ(record.getBody()->GetType(), c.type) << c.kind;
        // Removed by hand so that the next case starts with an empty world.
        world_->DestroyBody(record.getBody());
    }
}

TEST_F(PhysicsBodiesTest, BodiesTakeTheirShapePictureAnchorAndKind) {
    const struct {
        const char* what;
        bool player;
        bool flipped;
        const char* shape;
        const char* frame;
        b2BodyType type;
        // Anchors are fractions of the picture: (0.5, 0) is the bottom centre for an obstacle on
        // the ground, (0.5, 1) the top centre for one hanging from above.
        engine::Vec2 anchor;
    } cases[] = {
        {"player", true, false, "main_rope", "main_rope.png", b2_dynamicBody, {0.5f, 0.5f}},
        {"standing",
         false,
         false,
         "main_enemy_stage_5_1",
         "main_enemy_stage_5_1.png",
         b2_staticBody,
         {0.5f, 0.f}},
        {"hanging",
         false,
         true,
         "main_enemy_stage_5_2",
         "main_enemy_stage_5_2.png",
         b2_staticBody,
         {0.5f, 1.f}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<PhysicsSprite> record;
        if (c.player) {
            auto player = std::make_unique<PlayerBody>();
            player->initSprite();
            record = std::move(player);
        } else {
            auto enemy = std::make_unique<EnemyBody>();
            // Set to true first, because a new record already holds false and the check after
            // initSprite would then prove nothing about the reset.
            enemy->setIsAddedScore(true);
            enemy->initSprite(c.flipped);
            EXPECT_FALSE(enemy->getIsAddedScore()) << c.what;
            record = std::move(enemy);
        }
        EXPECT_EQ(record->getShapeName(), c.shape) << c.what;
        ASSERT_NE(record->getSprite(), nullptr) << c.what;
        EXPECT_EQ(record->getSprite()->getSpriteFrame(),
                  engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.frame))
            << c.what;
        // The picture step alone must not create a body; that waits for the world.
        EXPECT_EQ(record->getBody(), nullptr) << c.what;

        record->setWorld(world_.get());
        EXPECT_EQ(record->getWorld(), world_.get());
        // createBody is called through the concrete type. The casts are unchecked, so they must
        // follow the same flag that chose the type above.
        if (c.player)
            static_cast<PlayerBody*>(record.get())->createBody();
        else
            static_cast<EnemyBody*>(record.get())->createBody();

        b2Body* body = record->getBody();
        ASSERT_NE(body, nullptr) << c.what;
        EXPECT_EQ(body->GetType(), c.type) << c.what;
        EXPECT_EQ(body->GetWorld(), world_.get()) << c.what;
        // The sprite was not placed yet: the body starts at the origin, upright and free to turn.
        EXPECT_EQ(body->GetPosition(), b2Vec2(0.f, 0.f)) << c.what;
        EXPECT_FLOAT_EQ(body->GetAngle(), 0.f) << c.what;
        EXPECT_FALSE(body->IsFixedRotation()) << c.what;
        // The user data holds the address as a PhysicsSprite pointer, so code that goes from a
        // body back to its record must cast to that type.
        EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(record.get())) << c.what;
        EXPECT_EQ(static_cast<size_t>(fixtureCount(body)), polygonCount(c.shape)) << c.what;
        // The anchor is compared only after createBody, since it arrives together with the shape.
        EXPECT_EQ(record->getSprite()->getAnchorPoint(), c.anchor) << c.what;
    }
}

TEST_F(PhysicsBodiesTest, TheBodyStartsWhereTheSpriteAlreadyIsInMetres) {
    PlayerBody player;
    player.initSprite();
    // Placed before the body exists, because the position is taken over at creation: 64 / 32 = 2
    // and 96 / 32 = 3.
    player.getSprite()->setPosition(64.f, 96.f);
    player.setWorld(world_.get());
    player.createBody();
    EXPECT_FLOAT_EQ(player.getBody()->GetPosition().x, 2.f);
    EXPECT_FLOAT_EQ(player.getBody()->GetPosition().y, 3.f);
}

TEST_F(PhysicsBodiesTest, NoWorldOrASecondLoadMakesNoBody) {
    EnemyBody lonely;
    lonely.initSprite(false);
    // Without a world the call leaves the body null and logs a line; it must not crash.
    lonely.createBody();
    EXPECT_EQ(lonely.getBody(), nullptr);
    EXPECT_TRUE(hasLine(logLines(), "no world"));

    EnemyBody enemy;
    enemy.initSprite(false);
    enemy.setWorld(world_.get());
    enemy.createBody();
    b2Body* first = enemy.getBody();
    // A second load must keep the first body. If it made another one, the world would count two
    // and the record would lose track of one of them.
    enemy.LoadBody();
    EXPECT_EQ(enemy.getBody(), first);
    EXPECT_EQ(world_->GetBodyCount(), 1);
}

TEST_F(PhysicsBodiesTest, AMissingShapeOrPictureLeavesAPartialRecordAndALogLine) {
    // Undoes the loading done in SetUp, so the shape lookup fails while the picture is still
    // there.
    engine::PhysicsShapeCache::getInstance()->removeAllShapes();
    EnemyBody shapeless;
    shapeless.initSprite(true);
    shapeless.setWorld(world_.get());
    shapeless.createBody();
    ASSERT_NE(shapeless.getBody(), nullptr);
    EXPECT_EQ(fixtureCount(shapeless.getBody()), 0);
    // A hanging enemy with its shape would have the anchor (0.5, 1); without the shape the sprite
    // keeps its centre anchor.
    EXPECT_EQ(shapeless.getSprite()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(hasLine(logLines(), "main_enemy_stage_5_2"));

    // Shapes are loaded again so that the picture is the only thing missing in this second half.
    ASSERT_TRUE(engine::PhysicsShapeCache::getInstance()->addShapesWithFile("main_player_body.plist"));
    engine::SpriteFrameCache::getInstance()->removeAll();
    PlayerBody pictureless;
    pictureless.initSprite();
    EXPECT_EQ(pictureless.getSprite(), nullptr);
    pictureless.setWorld(world_.get());
    // Creating the body must cope with a null sprite and still attach all polygons of the shape.
    pictureless.createBody();
    ASSERT_NE(pictureless.getBody(), nullptr);
    EXPECT_EQ(static_cast<size_t>(fixtureCount(pictureless.getBody())), polygonCount("main_rope"));
}

TEST_F(PhysicsBodiesTest, TheRecordKeepsItsPictureAliveUntilItGoes) {
    auto enemy = std::make_unique<EnemyBody>();
    enemy->initSprite(false);
    engine::Sprite* sprite = enemy->getSprite();
    sprite->retain();  // watch it past the record
    // The drain drops any reference still waiting in the pool. What remains is one reference of
    // the record and one of this test, hence 2, and 1 once the record is gone.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(sprite->getReferenceCount(), 2u);
    enemy.reset();
    EXPECT_EQ(sprite->getReferenceCount(), 1u);
    sprite->release();
}

TEST_F(PhysicsBodiesTest, AContactIsListedFromItsBeginToItsEnd) {
    auto enemy = makeEnemy({100.f, 0.f});
    // The player starts 400 points, or 12.5 metres, to the side, far enough for the first step to
    // find no contact.
    auto player = makePlayer({500.f, 40.f});
    stepWorld();
    EXPECT_TRUE(listener_.contacts.empty());

    player->getBody()->SetTransform(b2Vec2(100.f / kPointsPerMeter, 40.f / kPointsPerMeter), 0.f);
    stepWorld();
    ASSERT_EQ(listener_.contacts.size(), 1u);
    // This reference points into the vector, so it must not be used after the next step, which
    // removes the entry.
    const Contact& contact = listener_.contacts.front();
    const b2Body* a = contact.fixtureA->GetBody();
    const b2Body* b = contact.fixtureB->GetBody();
    // Which fixture becomes A is Box2D's choice, so both orders are accepted.
    EXPECT_TRUE((a == enemy->getBody() && b == player->getBody()) ||
                (a == player->getBody() && b == enemy->getBody()));

    player->getBody()->SetTransform(b2Vec2(500.f / kPointsPerMeter, 40.f / kPointsPerMeter), 0.f);
    stepWorld();
    EXPECT_TRUE(listener_.contacts.empty());
}

TEST_F(PhysicsBodiesTest, EndingAnUnlistedOrSwappedPairChangesNothing) {
    auto enemy = makeEnemy({100.f, 0.f});
    auto player = makePlayer({100.f, 40.f});
    stepWorld();
    b2Contact* real = world_->GetContactList();
    ASSERT_NE(real, nullptr);
    b2Fixture* a = real->GetFixtureA();
    b2Fixture* b = real->GetFixtureB();

    // A second listener, not attached to the world, is called by hand; the world's own callbacks
    // cannot disturb its list.
    ContactListener other;
    const Contact swapped{b, a};
    const Contact unrelated{a, a};
    EXPECT_NE(swapped, (Contact{a, b}));
    // Equality depends on the order of the fixtures. EndContact looks for {a, b}, so neither {b,
    // a} nor {a, a} may be removed.
    other.contacts = {swapped, unrelated};
    other.EndContact(real);
    ASSERT_EQ(other.contacts.size(), 2u);
    EXPECT_EQ(other.contacts[0], swapped);
    EXPECT_EQ(other.contacts[1], unrelated);

    // Only the first of two equal entries goes.
    other.BeginContact(real);
    other.BeginContact(real);
    ASSERT_EQ(other.contacts.size(), 4u);
    // The list holds swapped, unrelated, {a, b}, {a, b}; one end leaves three entries, with the
    // remaining {a, b} at index 2.
    other.EndContact(real);
    ASSERT_EQ(other.contacts.size(), 3u);
    EXPECT_EQ(other.contacts[2], (Contact{a, b}));
    // Both solve callbacks get null as their second argument, so they must not read it, and they
    // must leave the list alone.
    other.PreSolve(real, nullptr);
    other.PostSolve(real, nullptr);
    EXPECT_EQ(other.contacts.size(), 3u);
}

TEST_F(PhysicsBodiesTest, DestroyingATouchingBodyEndsItsContact) {
    auto enemy = makeEnemy({100.f, 0.f});
    auto player = makePlayer({100.f, 40.f});
    stepWorld();
    ASSERT_EQ(listener_.contacts.size(), 1u);
    // Box2D reports the end of a touching contact while it destroys the body, so the list is empty
    // without another step. Otherwise it would keep pointers to freed fixtures.
    world_->DestroyBody(enemy->getBody());
    EXPECT_TRUE(listener_.contacts.empty());
}

}  // namespace
