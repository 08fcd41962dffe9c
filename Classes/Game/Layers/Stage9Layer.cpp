/*
 * Runs a stage in which obstacles alternate between the top and bottom edges and Box2D decides
 * when the head touches one. Each obstacle is a visible sprite plus a record holding its static
 * body. The base init() calls initVariables() and then createPlayer(), which builds the world
 * before the head's body. A frame steps the world first, then moves the head and its body, handles
 * the obstacles and finally reads the contacts, so a touch is judged on the positions the previous
 * frame left.
 */
#include "Game/Layers/Stage9Layer.h"

#include <cstdint>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "Game/Layers/StageFrame.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kEnemyFrame = AssetNames::kEnemyFrame5Standing;
constexpr const char* kEnemyHighlightFrame = "main_enemy_highlight_stage_5.png";

constexpr float kPointsPerMeter = PhysicsSprite::kPointsPerMeter;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 1;

constexpr int kFirstWaveFrames = 100;
// On a screen 640 wide an obstacle starts 800 points ahead of the head, well out of sight.
constexpr float kSpawnAhead = 1.25f;     // of the width, ahead of the head
constexpr float kEdgeOverhang = 10.f;    // points an obstacle reaches beyond the top or bottom edge
constexpr float kBehindFactor = 0.425f;  // of the width behind the head, plus a margin
constexpr float kBehindMargin = 5.f;
constexpr float kBestWindow = 0.75f;  // of the width, ahead of the head

b2Vec2 toMeters(const engine::Vec2& points) {
    return b2Vec2(points.x / kPointsPerMeter, points.y / kPointsPerMeter);
}

// Box2D turns counter-clockwise, the sprites clockwise.
float toBodyAngle(float spriteDegrees) {
    // A sprite turned 90 degrees clockwise gives -90 * pi / 180, about -1.57 radians.
    return -spriteDegrees * b2_pi / 180.f;
}

}  // namespace

Stage9Layer* Stage9Layer::create() {
    return engine::createAutoreleased(new Stage9Layer(), [](Stage9Layer* s) { return s->init(); });
}

Stage9Layer::~Stage9Layer() {
    // The world owns the bodies and keeps a plain pointer to the listener. Left to the members'
    // declaration order, the world would be destroyed first, while the records still existed.
    enemyBodies.clear();
    playerBody.reset();
    world.reset();
    contactListener.reset();
}

void Stage9Layer::initVariables() {
    StageLayer::initVariables();
    frameCount = 0;
    waveInterval = kFirstWaveFrames;
    spawnSide = CommonFunction::getRandInt(0, 1);
}

void Stage9Layer::initPhysics() {
    // Without gravity the head's dynamic body does not drift between steps; followHead() decides
    // where it is.
    world = std::make_unique<b2World>(b2Vec2(0.f, 0.f));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(false);
    contactListener = std::make_unique<ContactListener>();
    world->SetContactListener(contactListener.get());
}

void Stage9Layer::createPlayer() {
    StageLayer::createPlayer();
    // The world has to exist before the player's body can be created in it.
    initPhysics();
    playerBody = std::make_unique<PlayerBody>();
    playerBody->initSprite();
    playerBody->setWorld(world.get());
    playerBody->createBody();
    engine::Sprite* shadow = playerBody->getSprite();
    if (shadow) {
        if (player)
            shadow->setPosition(player->getPosition());
        shadow->setVisible(false);
    }
    // The first step runs before the first updatePlayer(), so the body must already stand on the
    // head here.
    followHead();
    if (shadow)
        addChild(shadow, kTagPlayerBody, kTagPlayerBody);
}

void Stage9Layer::followHead() {
    b2Body* body = playerBody ? playerBody->getBody() : nullptr;
    if (!body || !player)
        return;
    body->SetTransform(toMeters(player->getPosition()), toBodyAngle(player->getRotation()));
    body->SetAwake(true);
}

void Stage9Layer::updatePlayer() {
    // The base moves the head first; copying its place earlier would leave the body one more frame
    // behind.
    StageLayer::updatePlayer();
    followHead();
}

void Stage9Layer::update(float dt) {
    if (isGameEnd)
        return;
    if (world)
        world->Step(dt, kVelocityIterations, kPositionIterations);
    // The touches found by the step are read once the obstacles have moved on.
    StageFrame::runFrame(*this, isGameEnd, [this, dt] {
        updateEnemy();
        checkCollision(dt);
    });
}

// The counter must exceed the interval, so a draw of 110 brings the next obstacle on the 111th
// frame. Below 8 points the draw is 110, 120 or 130; from 8 to 20 points 100 is possible too;
// above 20 the 130 drops out.
int Stage9Layer::drawWaveInterval(int score) {
    if (score < 8)
        return 10 * CommonFunction::getRandInt(11, 13);
    if (score <= 20)
        return 10 * CommonFunction::getRandInt(10, 13);
    return 10 * CommonFunction::getRandInt(10, 12);
}

bool Stage9Layer::isBehind(const engine::Sprite* sprite) const {
    // Measured from the right edge, so a wide shape stays until all of it is far enough back. At a
    // width of 640 the limit is 272 + 5 = 277 points, which is 5 points past the left screen edge
    // once the camera follows the head.
    return player->getPositionX() - sprite->getBoundingBox().getMaxX() >
           winSize.width * kBehindFactor + kBehindMargin;
}

void Stage9Layer::updateEnemy() {
    if (!player)
        return;
    StageRunDelegate* scene = getRunDelegate();
    const int s = scene ? scene->getScore() : 0;

    if (++frameCount > waveInterval) {
        frameCount = 0;
        waveInterval = drawWaveInterval(s);
        createEnemy();
    }

    if (!enemies.empty() && isBehind(enemies.front())) {
        removeChild(enemies.front(), true);
        enemies.pop_front();
        // With the obstacle already popped, a longer highlight list means that obstacle had one: 3
        // and 3 has become 2 and 3. If highlights could not be created, the list is not longer and
        // stays as it is.
        if (enemyHighlights.size() > enemies.size()) {
            removeChild(enemyHighlights.front(), true);
            enemyHighlights.pop_front();
        }
    }

    const float headX = player->getPositionX();
    for (auto it = enemyBodies.begin(); it != enemyBodies.end(); ++it) {
        EnemyBody* record = it->get();
        engine::Sprite* sprite = record->getSprite();
        if (!sprite)
            continue;
        // The record stays for many frames after being passed; the flag keeps it from scoring
        // again.
        if (headX > sprite->getPositionX() && !record->getIsAddedScore()) {
            record->setIsAddedScore(true);
            if (scene)
                scene->addScore();
        }
        if (isBehind(sprite)) {
            // One record leaves per frame at most.
            std::unique_ptr<EnemyBody> gone = std::move(*it);
            // The record is moved out first because erase() destroys its slot. The iterator is
            // invalid afterwards, so the loop has to stop.
            enemyBodies.erase(it);
            // Box2D permits destroying a body only outside Step(), which has already returned when
            // this runs.
            if (b2Body* body = gone->getBody())
                body->GetWorld()->DestroyBody(body);
            removeChild(sprite, true);
            break;
        }
    }

    if (isBestLineShown) {
        // Oldest first means the first match is the nearest obstacle still ahead, up to 480 points
        // away at a width of 640. With no match the marks keep their place.
        for (const engine::Sprite* enemy : enemies) {
            const float x = enemy->getPositionX();
            if (x >= headX && x <= headX + winSize.width * kBestWindow) {
                updateBestLine(x);
                break;
            }
        }
    }
}

void Stage9Layer::createEnemy() {
    if (!player || !world)
        return;
    engine::Sprite* enemy = engine::Sprite::createWithSpriteFrameName(kEnemyFrame);
    // Leaving here does not advance spawnSide, so the next obstacle takes the edge this one would
    // have had, after a full interval.
    if (!enemy) {
        engine::log("Stage9Layer: no %s, no obstacle this time", kEnemyFrame);
        return;
    }
    StageRunDelegate* scene = getRunDelegate();
    // With a goal of 10, obstacles created from a score of 8 onwards get the goal colour.
    const bool goalColored = scene && scene->getScore() >= scene->getGoal() - 2;
    enemy->setColor(goalColored ? goalColor : mainColor);

    const bool hanging = spawnSide % 2 == 0;
    const float x = player->getPositionX() + winSize.width * kSpawnAhead;
    // A hanging shape is the standing one flipped, held by its top middle so that the overhang
    // lies above the screen.
    if (hanging) {
        enemy->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        enemy->setFlippedY(true);
        enemy->setPosition(x, winSize.height + kEdgeOverhang);
    } else {
        enemy->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        enemy->setPosition(x, -kEdgeOverhang);
    }
    addChild(enemy, kTagEnemy, kTagEnemy);
    enemies.push_back(enemy);

    auto record = std::make_unique<EnemyBody>();
    record->initSprite(hanging);
    record->setWorld(world.get());
    record->createBody();
    if (engine::Sprite* bodySprite = record->getSprite()) {
        // updateEnemy() reads this sprite's position for scoring and removal, so it must match the
        // visible obstacle.
        bodySprite->setPosition(enemy->getPosition());
        addChild(bodySprite, kTagEnemyBody, kTagEnemyBody);
    }
    if (b2Body* body = record->getBody())
        body->SetTransform(toMeters(enemy->getPosition()), 0.f);
    enemyBodies.push_back(std::move(record));

    if (engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName(kEnemyHighlightFrame)) {
        highlight->setColor(highlightColor);
        highlight->setOpacity(static_cast<uint8_t>(highlightOpacity));
        highlight->setAnchorPoint(enemy->getAnchorPoint());
        highlight->setPosition(enemy->getPosition());
        highlight->setFlippedY(enemy->isFlippedY());
        addChild(highlight, kTagEnemyHighlight, kTagEnemyHighlight);
        enemyHighlights.push_back(highlight);
    }
    ++spawnSide;
}

void Stage9Layer::checkCollision(float) {
    if (!contactListener)
        return;
    // Every listed pair is the head's shadow against an obstacle: static bodies never touch each other.
    for (size_t i = 0; i < contactListener->contacts.size(); ++i) {
        const Contact& contact = contactListener->contacts[i];
        b2Body* a = contact.fixtureA->GetBody();
        b2Body* b = contact.fixtureB->GetBody();
        // Only pairs in which both bodies carry user data count. Several pairs may be listed, but
        // the base gameEnd() acts on the first and refuses the rest, and refuses all of them while
        // the head is undead. False means not a fall, so the run may be continued.
        if (a->GetUserData().pointer != 0 && b->GetUserData().pointer != 0)
            gameEnd(false);
    }
}

bool Stage9Layer::gameEnd(bool isFallen) {
    return StageLayer::gameEnd(isFallen);
}

bool Stage9Layer::stageClear() {
    return StageLayer::stageClear();
}

void Stage9Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    // replaceSkin() stores the new colours before it calls this, so the fields already belong to
    // the new skin.
    for (engine::Sprite* enemy : enemies)
        enemy->setColor(mainColor);
    for (engine::Sprite* highlight : enemyHighlights) {
        highlight->setColor(highlightColor);
        highlight->setOpacity(static_cast<uint8_t>(highlightOpacity));
    }
}
