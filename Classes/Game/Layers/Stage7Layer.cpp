#include "Game/Layers/Stage7Layer.h"

#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "Game/Layers/CircleRectHit.h"
#include "Game/Layers/EnemyStage7.h"
#include "Game/Layers/StageFrame.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kStickFrame = AssetNames::kEnemyFrame7;

constexpr int kFirstWaveInterval = 100;  // the first group once the counter passes this
constexpr int kSticksPerGroup = 4;
constexpr float kStickScaleX = 0.85f;
constexpr float kStickScaleY = 0.65f;
const engine::Vec2 kStickAnchor{0.15f, 0.5f};  // the turning point, near one end
constexpr float kGroupAhead = 1.25f;           // of the width, ahead of the head
constexpr float kRotationStep = 20.f;          // start rotation in steps of this many degrees
constexpr StageFrame::DistanceRule kDistanceRule{0.9f, 0.45f};

// Frames to wait before the next group: shorter and more varied as the score rises.
int drawWaveInterval(int score) {
    if (score < 8)
        return 10 * CommonFunction::getRandInt(9, 11);
    if (score <= 20)
        return 10 * CommonFunction::getRandInt(8, 11);
    return 10 * CommonFunction::getRandInt(8, 10);
}

// Degrees a stick turns per frame.
float turnFor(int score) {
    if (score <= 7)
        return 1.0f;
    if (score <= 20)
        return 1.5f;
    return 1.25f;
}

}  // namespace

Stage7Layer* Stage7Layer::create() {
    return engine::createAutoreleased(new Stage7Layer(), [](Stage7Layer* s) { return s->init(); });
}

void Stage7Layer::initVariables() {
    StageLayer::initVariables();
    frameCount = 0;
    waveInterval = kFirstWaveInterval;
    stickLength =
        StageFrame::obstacleWidth(kStickFrame, kStickScaleX, "Stage7Layer", "the sticks have no length");
    waveCount = 0;
    scoreDistance = 0.f;
}

void Stage7Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateEnemy(); });
}

void Stage7Layer::updatePlayer() {
    StageLayer::updatePlayer();
    if (player)
        StageFrame::scoreByDistance(*this, scoreDistance, kDistanceRule, winSize.width,
                                    player->getPositionX());
}

void Stage7Layer::updateEnemy() {
    const StageRunDelegate* scene = getRunDelegate();
    const int s = scene ? scene->getScore() : 0;
    if (++frameCount > waveInterval) {
        frameCount = 0;
        waveInterval = drawWaveInterval(s);
        createEnemy();
    }
    if (enemies.empty() || !player)
        return;

    const float turn = turnFor(s);
    const engine::Point head = player->getPosition();
    const float radius = player->getBoundingBox().size.width / 2;
    // Layer x of the screen's right edge: sticks further right cannot reach into the screen yet.
    const float screenRight = winSize.width - getPositionX();
    for (EnemyStage7* stick : enemies) {
        stick->setRotation(stick->getType() > 0 ? stick->getRotation() - turn : stick->getRotation() + turn);
        if (stick->getPositionX() - stickLength < screenRight && isCircleCollidesSprite(head, radius, stick))
            gameEnd(false);
    }

    // Only once wholly left of the screen, and one per frame.
    if (enemies.front()->getPositionX() + stickLength < -getPositionX()) {
        enemies.front()->removeFromParentAndCleanup(true);
        enemies.pop_front();
    }
}

void Stage7Layer::createEnemy() {
    if (!player)
        return;
    const StageRunDelegate* scene = getRunDelegate();
    const int s = scene ? scene->getScore() : 0;
    if (scene && s >= scene->getGoal() - 1)
        return;
    const bool goalGroup = scene && s >= scene->getGoal() - 2;
    const bool bottomUp = waveCount % 2 == 0;
    const float L = stickLength;
    const float H = winSize.height;

    const float firstStep = L * 0.25f * static_cast<float>(CommonFunction::getRandInt(2, 4));
    float y = bottomUp ? firstStep : H - firstStep;
    for (int i = 0; i < kSticksPerGroup; ++i) {
        const int type = CommonFunction::getRandInt(1, 2) == 1 ? -1 : 1;
        EnemyStage7* stick = EnemyStage7::createType(type);
        if (!stick)
            break;
        stick->setScaleX(kStickScaleX);
        stick->setScaleY(kStickScaleY);
        stick->setAnchorPoint(kStickAnchor);

        float dx = 0.5f * L * static_cast<float>(CommonFunction::getRandInt(0, 2));
        if (i % 2 == 1)
            dx = -dx;
        if (goalGroup) {
            // The last groups stand in one straight line.
            stick->setColor(goalColor);
            dx = 0.f;
        } else {
            stick->setColor(mainColor);
        }
        stick->setPosition(player->getPositionX() + kGroupAhead * winSize.width + dx, y);

        const float next = 0.5f * L * static_cast<float>(CommonFunction::getRandInt(3, 4));
        y = bottomUp ? y + next : y - next;
        stick->setRotation(kRotationStep * static_cast<float>(CommonFunction::getRandInt(0, 10)));

        // A stick stacked past the top ends an upward group; the stick is never added.
        if (stick->getPositionY() - L / 4 > H)
            break;
        addChild(stick, kTagEnemy, kTagEnemy);
        enemies.push_back(stick);
    }
    ++waveCount;
}

bool Stage7Layer::isCircleCollidesSprite(const engine::Point& centre, float radius,
                                         const engine::Sprite* sprite) const {
    return sprite && circleTouchesRotatedRect(centre, radius, rotatedRectOf(*sprite));
}

bool Stage7Layer::gameEnd(bool isFallen) {
    // The sticks turn only in the frame step, which the base stops.
    return StageLayer::gameEnd(isFallen);
}

bool Stage7Layer::stageClear() {
    return StageLayer::stageClear();
}

void Stage7Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (EnemyStage7* stick : enemies)
        stick->setColor(mainColor);
}
