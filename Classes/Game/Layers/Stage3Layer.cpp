/*
 * Sends columns of turned enemies towards the player and tests them against a circle around the
 * head. A frame counter triggers the columns, whose spacing, heights and sideways offsets come
 * from the EnemyColumn functions. Enemies join the back of a queue and leave from the front once
 * they are behind the screen, after the hit tests of that frame. The enemy size measured at
 * start-up scales the layout, the removal distance and the parking height, and without it no
 * column is made.
 */
#include "Game/Layers/Stage3Layer.h"

#include <cstdint>
#include <new>

#include "App/CommonFunction.h"
#include "Game/GameScene.h"
#include "Game/Layers/CircleRectHit.h"
#include "Game/Layers/EnemyStage3.h"
#include "Game/Layers/StageFrame.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kEnemyFrame = "main_enemy_stage_2.png";

constexpr float kEnemyRotation = 45.f;
constexpr float kEnemyScale = 1.25f;
constexpr int kWaveInterval = 70;   // a column once the counter passes this: every 71 frames
constexpr float kHitReach = 0.75f;  // of the height, right of the screen's left edge: only these are tested
constexpr float kCameraX = 0.425f;  // of the width: where the head stays on screen
constexpr float kRunNear = 2.f;     // enemy sizes above or below the head that count as near
constexpr uint32_t kRunNearThreshold = 50;  // a near enemy runs 49 times in 100
constexpr uint32_t kRunFarThreshold = 80;   // any other 19 times in 100
constexpr float kRunPauseStep = 0.25f;
constexpr float kRunSeconds = 4.0f;
constexpr StageFrame::DistanceRule kDistance{1.0f, 0.5f};

}  // namespace

// --- column layout ---

namespace EnemyColumn {

float drawSpacing(int score, int waveCount) {
    // These are counts of half enemy sizes: a draw of 7 gives a spacing of 3.5. Odd columns start
    // two halves lower, so above score 20 a draw of 3 gives 1.5, which turnedSpacing then raises
    // to 1.75.
    const int widest = score < 8 ? 7 : (score <= 20 ? 6 : 5);
    const int low = waveCount % 2 == 0 ? widest : widest - 2;
    return CommonFunction::getRandInt(low, low + 1) * 0.5f;
}

float turnedSpacing(float spacing) {
    return spacing < kTurnedDensest ? kTurnedDensest : spacing;
}

float drawTop(float winHeight, float enemySize) {
    return winHeight - enemySize * CommonFunction::getRandInt(1, 3) * 0.5f;
}

int countFor(float winHeight, float enemySize, float spacing) {
    const float step = enemySize * spacing;
    // The cast drops the fraction: a height of 320 with size 25 and spacing 2 gives 6.4, so 6
    // enemies. A step of zero yields no enemies instead of a division by zero.
    return step > 0.f ? static_cast<int>(winHeight / step) : 0;
}

Slot drawSlot(int j, int waveCount, float enemySize, float spacing, float top) {
    const bool evenSlot = j % 2 == 0;
    // Near offsets are 0 or 2 sizes, far ones 2 or 3. One of the two lambdas runs per slot, so a
    // slot uses up exactly one random draw.
    const auto nearOffset = [enemySize] { return 2 * enemySize * CommonFunction::getRandInt(0, 1); };
    const auto farOffset = [enemySize] { return enemySize * CommonFunction::getRandInt(2, 3); };
    if (waveCount % 2 == 0)
        return {enemySize / 2 + j * enemySize * spacing, evenSlot ? nearOffset() : farOffset()};
    return {top - j * enemySize * spacing, evenSlot ? farOffset() : nearOffset()};
}

bool sticksOut(const engine::Rect& box, float winHeight) {
    return box.getMaxY() > winHeight || box.getMinY() < 0.f;
}

}  // namespace EnemyColumn

// --- stage ---

Stage3Layer* Stage3Layer::create() {
    return engine::createAutoreleased(new (std::nothrow) Stage3Layer(),
                                      [](Stage3Layer* s) { return s->init(); });
}

bool Stage3Layer::init() {
    if (!StageLayer::init())
        return false;
    const float width =
        StageFrame::obstacleWidth(kEnemyFrame, kEnemyScale, "Stage3Layer", "the stage has no enemies");
    // A missing size does not fail the layer: enemySize is left alone, and createEnemy refuses to
    // build while it is zero.
    if (width <= 0.f)
        return true;
    enemySize = width;
    ropeMargin = enemySize / 2;
    return true;
}

void Stage3Layer::initVariables() {
    StageLayer::initVariables();
    // This drops the pointers without removing any node, since the layer owns the enemies as its
    // children.
    enemies.clear();
    enemySize = 0.f;
    frameCount = 0;
    waveCount = 0;
    waveInterval = kWaveInterval;
    scoreDistance = 0.f;
    goalWavePlaced = false;
}

void Stage3Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateEnemy(); });
}

void Stage3Layer::updateEnemy() {
    if (++frameCount > waveInterval) {
        frameCount = 0;
        createEnemy();
    }
    if (!player)
        return;

    const engine::Point head = player->getPosition();
    const float radius = player->getBoundingBox().size.width / 2;
    // Subtracting the layer's own x turns a screen position into layer coordinates. With a height
    // of 320 and the layer at -300, the limit is 240 + 300 = 540.
    const float reach = kHitReach * winSize.height - getPositionX();
    for (EnemyStage3* enemy : enemies) {
        if (enemy->getPositionX() < reach && isCircleCollidesSprite(head, radius, enemy))
            gameEnd(false);
    }

    // With the head at its usual place on screen, this holds once the enemy's centre is more than
    // half a size past the left edge. At most one enemy goes per frame, and one further back waits
    // until it reaches the front.
    if (!enemies.empty() &&
        head.x - enemies.front()->getPositionX() > kCameraX * winSize.width + enemySize / 2) {
        enemies.front()->removeFromParentAndCleanup(true);
        // The pop must directly follow the removal, because the node may be freed by then and the
        // queue would keep a dangling pointer.
        enemies.pop_front();
    }

    StageFrame::scoreByDistance(*this, scoreDistance, kDistance, winSize.width, head.x);
}

void Stage3Layer::createEnemy() {
    if (goalWavePlaced || !player)
        return;
    const float w = enemySize;
    if (w <= 0.f) {
        engine::log("Stage3Layer: enemies have no size, no column is made");
        return;
    }
    const GameScene* scene = getGameScene();
    const int s = scene ? scene->getScore() : 0;
    const bool goalColumn = scene && scene->getGoal() - 2 == s;

    const float k = EnemyColumn::turnedSpacing(EnemyColumn::drawSpacing(s, waveCount));
    // Even columns ignore this height, but it is drawn for them too, so the order of random draws
    // is the same for both kinds.
    const float top = EnemyColumn::drawTop(winSize.height, w);
    const int n = EnemyColumn::countFor(winSize.height, w, k);
    const engine::Point head = player->getPosition();

    for (int j = 0; j < n; ++j) {
        EnemyStage3* enemy = EnemyStage3::createType(false);
        if (!enemy)
            return;
        enemy->setRotation(kEnemyRotation);
        enemy->setScale(kEnemyScale);

        const EnemyColumn::Slot slot = EnemyColumn::drawSlot(j, waveCount, w, k, top);
        float x = head.x + winSize.width + slot.dx;
        // The flag is set at the last enemy, so the whole column passes this test, and later calls
        // return at the top. Leaving out slot.dx is what makes the line straight.
        if (goalColumn && !goalWavePlaced) {
            enemy->setColor(goalColor);
            x = head.x + winSize.width;
            if (j >= n - 1)
                goalWavePlaced = true;
        } else {
            enemy->setColor(mainColor);
        }
        enemy->setPosition(x, slot.y);

        // With size 25 and the head at 160, heights strictly between 110 and 210 count as near.
        const bool nearHead = slot.y > head.y - kRunNear * w && slot.y < head.y + kRunNear * w;
        if (engine::random32() % 100 > (nearHead ? kRunNearThreshold : kRunFarThreshold)) {
            enemy->setIsRun(true);
            const float pause = kRunPauseStep * CommonFunction::getRandInt(0, 3);
            // The slide covers two screen widths in 4 s, half a width per second, after a wait of
            // up to 0.75 s for a draw of 3.
            enemy->runAction(engine::Sequence::create(
                engine::DelayTime::create(pause),
                engine::MoveBy::create(kRunSeconds, engine::Vec2(-2 * winSize.width, 0.f))));
        }

        addChild(enemy, kTagEnemy, kTagEnemy);
        enemies.push_back(enemy);

        // The test needs the final rotation, scale and position, so it comes last. A parked enemy
        // stays in the queue and is removed in its turn like the others.
        if (EnemyColumn::sticksOut(enemy->getBoundingBox(), winSize.height))
            enemy->setPositionY(winSize.height + w);
    }
    // The parity of this count decides the next column's layout, so it rises once per finished
    // column and not per enemy.
    ++waveCount;
}

bool Stage3Layer::isCircleCollidesSprite(const engine::Point& centre, float radius,
                                         const engine::Sprite* sprite) const {
    // The turned rectangle is used because the upright box around a square tilted by 45 degrees
    // has twice its area and would report hits in empty corners.
    return sprite && circleTouchesRotatedRect(centre, radius, rotatedRectOf(*sprite));
}

bool Stage3Layer::gameEnd(bool isFallen) {
    const bool ended = StageLayer::gameEnd(isFallen);
    if (ended) {
        // Pausing keeps the running slides, so timeRestart can carry them on from where they
        // stopped.
        for (EnemyStage3* enemy : enemies)
            enemy->pause();
    }
    return ended;
}

bool Stage3Layer::stageClear() {
    // Running enemies finish their slides past the cleared stage.
    return StageLayer::stageClear();
}

void Stage3Layer::timeRestart() {
    StageLayer::timeRestart();
    for (EnemyStage3* enemy : enemies)
        enemy->resume();
}

void Stage3Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (EnemyStage3* enemy : enemies)
        enemy->setColor(mainColor);
}
