/*
 * Sends columns of darts at the head and scores the flight. updateEnemy does the frame's work in
 * order: it counts towards the next column, then aims, launches and hit-tests the live darts,
 * drops the oldest once it is far behind, and adds to the score. createEnemy fills the enemies
 * deque and measures enemySize, which the hit test needs. Launched darts fly by engine actions
 * rather than by the frame step, so ending or clearing the stage has to stop them separately.
 */
#include "Game/Layers/Stage6Layer.h"

#include <cmath>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "Game/Layers/EnemyStage6.h"
#include "Game/Layers/StageFrame.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kDartFrame = AssetNames::kEnemyFrame6;

constexpr int kFirstWaveInterval = 100;  // the first column once the counter passes this: after 101 frames
constexpr int kDartsPerColumn = 7;
constexpr float kAnchorX = 0.5f;
constexpr float kAnchorY = 0.35f;      // the turning point sits low in the picture, near its tail
constexpr float kColumnAhead = 1.25f;  // of the width, ahead of the head
constexpr float kAimZone = 0.65f;      // of the width: darts right of this on screen turn to the head
constexpr float kFlightStep = 0.5f;    // seconds per step of the flight's drawn length
constexpr float kHitRadius = 0.4f;     // of the dart's width, between centres
constexpr float kCameraX = 0.425f;     // of the width: where the head stays on screen
constexpr float kRemovalBehind = 5.f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr StageFrame::DistanceRule kDistanceRule{1.0f, 0.5f};

// Columns come sooner as the score rises.
int drawWaveInterval(int score) {
    if (score < 8)
        return 10 * CommonFunction::getRandInt(9, 11);
    if (score <= 20)
        return 10 * CommonFunction::getRandInt(8, 11);
    return 10 * CommonFunction::getRandInt(8, 10);
}

}  // namespace

Stage6Layer* Stage6Layer::create() {
    return engine::createAutoreleased(new Stage6Layer(), [](Stage6Layer* s) { return s->init(); });
}

void Stage6Layer::initVariables() {
    StageLayer::initVariables();
    frameCount = 0;
    waveInterval = kFirstWaveInterval;
    scoreDistance = 0.f;
}

void Stage6Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateEnemy(); });
}

// Negative angles lean left, towards a head that is behind the dart. With dx = 100, a dart 100
// above the head gets 45 - 180 = -135, down and left; one 100 below gets -45, up and left; a level
// one gets -90.
float Stage6Layer::aimRotation(float dartX, float dartY, float headX, float headY) {
    // Level with the head the quotient is infinite and the angle a right angle.
    const float dx = dartX - headX;
    const float dy = std::fabs(dartY - headY);
    const float a = std::atan(dx / dy) * kDegreesPerRadian;
    return dartY > headY ? a - 180.f : -a;
}

void Stage6Layer::updateEnemy() {
    const StageRunDelegate* scene = getRunDelegate();
    const int s = scene ? scene->getScore() : 0;
    if (++frameCount > waveInterval) {
        frameCount = 0;
        waveInterval = drawWaveInterval(s);
        createEnemy();
    }
    if (!player)
        return;

    if (!enemies.empty()) {
        // The layer scrolls left, so a screen x becomes a layer x by subtracting this. With a
        // width of 640 and the layer at -1000, the right edge is at 1640 and the aim zone starts
        // at 1416.
        const float left = getPositionX();
        const engine::Point head = player->getPosition();
        for (EnemyStage6* dart : enemies) {
            const engine::Point at = dart->getPosition();
            if (at.x < winSize.width - left) {
                if (at.x > kAimZone * winSize.width - left)
                    dart->setRotation(aimRotation(at.x, at.y, head.x, head.y));
                if (!dart->getIsRun()) {
                    // The flag keeps later frames from starting a second flight. The target is the
                    // head's position now, reached in 2 to 3 seconds; later turns change only the
                    // picture, not the path.
                    dart->setIsRun(true);
                    const float seconds = kFlightStep * CommonFunction::getRandInt(4, 6);
                    dart->runAction(engine::MoveTo::create(seconds, head));
                }
            }
            // Both points are anchors, so the hit circle lies about the dart's turning point.
            // enemySize comes from an unturned sprite, which keeps the radius the same however the
            // dart is rotated.
            if (head.distance(at) < kHitRadius * enemySize)
                gameEnd(false);
        }

        // Only the front dart is tested, one per frame, so a dart shifted to the right can hold
        // back those behind it in the deque. It must be popped as soon as it is removed, since the
        // deque does not keep it alive.
        EnemyStage6* first = enemies.front();
        if (head.x - first->getBoundingBox().getMaxX() > kCameraX * winSize.width + kRemovalBehind) {
            first->removeFromParentAndCleanup(true);
            enemies.pop_front();
        }
    }

    StageFrame::scoreByDistance(*this, scoreDistance, kDistanceRule, winSize.width, player->getPositionX());
}

void Stage6Layer::createEnemy() {
    const StageRunDelegate* scene = getRunDelegate();
    if (!scene || !player)
        return;
    const int goal = scene->getGoal();
    // With a goal of 10, columns made at a score up to 7 take the main colour, those at 8 the goal
    // colour, and at 9 none are made.
    if (scene->getScore() >= goal - 1)
        return;

    engine::Sprite* scratch = engine::Sprite::createWithSpriteFrameName(kDartFrame);
    if (!scratch) {
        engine::log("Stage6Layer: no %s, no column is made", kDartFrame);
        return;
    }
    enemySize = scratch->getBoundingBox().size.width;

    float y = winSize.height - enemySize * CommonFunction::getRandInt(1, 2) * 0.5f;
    for (int i = 0; i < kDartsPerColumn; ++i) {
        EnemyStage6* dart = EnemyStage6::createType(false);
        if (!dart)
            return;
        dart->setColor(scene->getScore() < goal - 2 ? mainColor : goalColor);
        dart->setAnchorPoint(engine::Vec2(kAnchorX, kAnchorY));

        const engine::Size size = dart->getBoundingBox().size;
        const float shift = CommonFunction::getRandInt(0, 4) * size.width;
        // Even darts shift left and odd ones right, by up to four widths. With the head at 0.425
        // of the screen, the unshifted line stands at 1.675 widths, well out of view.
        const float x = player->getPositionX() + kColumnAhead * winSize.width + (i % 2 == 0 ? -shift : shift);
        dart->setPosition(x, y);
        y -= CommonFunction::getRandInt(2, 4) * size.height;

        addChild(dart, kTagEnemy, kTagEnemy);
        enemies.push_back(dart);
    }
}

bool Stage6Layer::gameEnd(bool isFallen) {
    const bool ended = StageLayer::gameEnd(isFallen);
    // Without this the running MoveTo actions would carry the darts on after the end. They are
    // left alone when the base reports that nothing ended.
    if (ended) {
        for (EnemyStage6* dart : enemies)
            dart->stopAllActions();
    }
    return ended;
}

bool Stage6Layer::stageClear() {
    const bool cleared = StageLayer::stageClear();
    if (cleared) {
        for (EnemyStage6* dart : enemies)
            dart->stopAllActions();
    }
    return cleared;
}

void Stage6Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (EnemyStage6* dart : enemies)
        dart->setColor(mainColor);
}
