#include "Game/Layers/Stage8Layer.h"

#include <cstdint>
#include <new>

#include "App/CommonFunction.h"
#include "Game/GameScene.h"
#include "Game/Layers/StageFrame.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kBallFrame = "main_enemy_stage_3.png";

constexpr int kWaveInterval = 90;        // a column once the counter passes this: every 91 frames
constexpr float kHitRadius = 0.485f;     // of the ball's width: a little inside the drawn disc
constexpr float kRemovalBehind = 100.f;  // beyond the camera's 42.5 % of the width
constexpr float kCameraX = 0.425f;
constexpr float kGoalColumnTop = 0.85f;  // of the height: the goal column ends with the ball stacked above
constexpr StageFrame::DistanceRule kDistanceRule{1.0f, 0.5f};

// The vertical gap between balls narrows as the score rises.
float gapFor(int score, float unit) {
    if (score < 8)
        return unit;
    if (score <= 20)
        return 0.75f * unit;
    return 0.5f * unit;
}

// 41 in 100 small, 40 middle, 19 full size.
float drawScale() {
    const uint32_t r = engine::random32() % 100;
    if (r < 41)
        return 0.25f;
    if (r <= 80)
        return 0.5f;
    return 1.0f;
}

// Bigger balls may shift fewer steps sideways.
int drawShiftSteps(float scale) {
    if (scale >= 1.0f)
        return CommonFunction::getRandInt(0, 1);
    if (scale >= 0.5f)
        return CommonFunction::getRandInt(0, 2);
    return CommonFunction::getRandInt(0, 3);
}

}  // namespace

Stage8Layer* Stage8Layer::create() {
    return engine::createAutoreleased(new (std::nothrow) Stage8Layer(),
                                      [](Stage8Layer* s) { return s->init(); });
}

void Stage8Layer::initVariables() {
    StageLayer::initVariables();
    frameCount = 0;
    waveInterval = kWaveInterval;
    scoreDistance = 0.f;
    goalWavePlaced = false;
}

void Stage8Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateEnemy(); });
}

void Stage8Layer::updatePlayer() {
    StageLayer::updatePlayer();
    if (player)
        StageFrame::scoreByDistance(*this, scoreDistance, kDistanceRule, winSize.width,
                                    player->getPositionX());
}

void Stage8Layer::updateEnemy() {
    if (++frameCount > waveInterval) {
        frameCount = 0;
        createEnemy();
    }
    if (!player)
        return;

    const engine::Point head = player->getPosition();
    for (engine::Sprite* ball : enemies) {
        if (head.distance(ball->getPosition()) <= kHitRadius * ball->getBoundingBox().size.width)
            gameEnd(false);
    }

    if (!enemies.empty() &&
        head.x - enemies.front()->getPositionX() > kCameraX * winSize.width + kRemovalBehind) {
        enemies.front()->removeFromParentAndCleanup(true);
        enemies.pop_front();
    }
}

void Stage8Layer::createEnemy() {
    if (goalWavePlaced || !player)
        return;
    const GameScene* scene = getGameScene();
    const int s = scene ? scene->getScore() : 0;
    const bool goalColumn = scene && scene->getGoal() - 2 == s;
    const float headX = player->getPositionX();

    float top = 0.f;
    do {
        engine::Sprite* ball = engine::Sprite::createWithSpriteFrameName(kBallFrame);
        if (!ball) {
            engine::log("Stage8Layer: no %s, the column is not built", kBallFrame);
            return;
        }
        const float unit = ball->getBoundingBox().size.height / 4;
        if (unit <= 0.f) {
            engine::log("Stage8Layer: %s has no size, the column is not built", kBallFrame);
            return;
        }
        const float gap = gapFor(s, unit);

        const float scale = drawScale();
        ball->setScale(scale);
        const engine::Size size = ball->getBoundingBox().size;
        const float shift = static_cast<float>(drawShiftSteps(scale)) * (size.width / 2 + unit);

        float x = headX + winSize.width + shift;
        const float y = size.height / 2 + top + gap;
        if (goalColumn && !goalWavePlaced) {
            // The goal column stands in one straight line; the ball stacked above 85 % of the height ends it.
            ball->setColor(goalColor);
            x = headX + winSize.width;
            if (top > kGoalColumnTop * winSize.height)
                goalWavePlaced = true;
        } else {
            ball->setColor(mainColor);
        }

        ball->setPosition(x, y);
        top = ball->getBoundingBox().getMaxY();
        addChild(ball, kTagEnemy, kTagEnemy);
        enemies.push_back(ball);

        // The ball that sticks out over the top is shown a size smaller (or, already the smallest, above the
        // screen); the stacking keeps its drawn size.
        if (top > winSize.height) {
            if (scale >= 1.0f)
                ball->setScale(0.5f);
            else if (scale >= 0.5f)
                ball->setScale(0.25f);
            else
                ball->setPositionY(winSize.height + gap);
        }
    } while (top < winSize.height);
    // The goal column is done once laid: one whose balls all started below 85 % of the height would otherwise
    // make the next column goal-coloured and straight as well, and the player would see two last columns.
    if (goalColumn)
        goalWavePlaced = true;
}

bool Stage8Layer::gameEnd(bool isFallen) {
    return StageLayer::gameEnd(isFallen);
}

bool Stage8Layer::stageClear() {
    return StageLayer::stageClear();
}

void Stage8Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (engine::Sprite* ball : enemies)
        ball->setColor(mainColor);
}
