/*
 * Runs a stage of standing block columns that the player flies past. Each frame counts towards the
 * next column, tests the head against the live blocks, drops the oldest block once it is off
 * screen, and scores the distance. Blocks and highlights sit in two deques, oldest first, while
 * the layer owns the sprites as its children. Once the goal column is complete, no more columns
 * are made.
 */
#include "Game/Layers/Stage10Layer.h"

#include <cstdint>
#include <new>

#include "App/AssetNames.h"
#include "Game/Layers/Stage3Layer.h"
#include "Game/Layers/StageFrame.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kBlockFrame = AssetNames::kEnemyFrame2;
constexpr const char* kBlockHighlightFrame = "main_enemy_highlight_stage_2.png";

constexpr float kBlockScale = 1.25f;
constexpr int kWaveInterval = 70;   // a column once the counter passes this: every 71 frames
constexpr float kCameraX = 0.425f;  // of the width: where the head stays on screen
constexpr StageFrame::DistanceRule kDistance{1.0f, 0.5f};

// Needs a deque that is not empty. The pointer is popped straight after the sprite leaves the
// layer, so no later loop can reach it.
void removeFront(std::deque<engine::Sprite*>& sprites) {
    sprites.front()->removeFromParentAndCleanup(true);
    sprites.pop_front();
}

}  // namespace

Stage10Layer* Stage10Layer::create() {
    return engine::createAutoreleased(new Stage10Layer(), [](Stage10Layer* s) { return s->init(); });
}

bool Stage10Layer::init() {
    if (!StageLayer::init())
        return false;
    const float width =
        StageFrame::obstacleWidth(kBlockFrame, kBlockScale, "Stage10Layer", "the stage has no blocks");
    // The stage still starts when the block picture gives no width; createEnemy then refuses to
    // build columns.
    if (width <= 0.f)
        return true;
    // Stored after the base init, because initVariables sets it back to 0.
    enemySize = width;
    ropeMargin = enemySize / 2;
    return true;
}

void Stage10Layer::initVariables() {
    StageLayer::initVariables();
    // This only forgets the pointers; it does not take the sprites off the layer.
    enemies.clear();
    enemySize = 0.f;
    frameCount = 0;
    waveCount = 0;
    waveInterval = kWaveInterval;
    enemyHighlights.clear();
    scoreDistance = 0.f;
    goalWavePlaced = false;
}

// The time step is ignored: columns are paced by counted frames, not by seconds.
void Stage10Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateEnemy(); });
}

void Stage10Layer::updateEnemy() {
    if (++frameCount > waveInterval) {
        frameCount = 0;
        createEnemy();
    }
    if (!player)
        return;

    const engine::Rect headBox = player->getBoundingBox();
    // The loop goes on after a hit, so gameEnd can be called more than once in a frame.
    for (engine::Sprite* block : enemies) {
        if (headBox.intersectsRect(block->getBoundingBox()))
            gameEnd(false);
    }

    const float headX = player->getPositionX();
    // The left screen edge lies 0.425 of the width behind the head, and the extra half block waits
    // until the whole block has passed it. With a width of 320 and blocks of 40, that is 136 + 20
    // = 156 points. At most one block goes per frame, so a column takes several frames to clear.
    if (!enemies.empty() &&
        headX - enemies.front()->getPositionX() > kCameraX * winSize.width + enemySize / 2) {
        removeFront(enemies);
        // Compared after the block is gone: with equal counts before, there is now one highlight
        // too many. If a highlight could not be made, the counts may already match and none is
        // removed.
        if (enemyHighlights.size() > enemies.size())
            removeFront(enemyHighlights);
    }

    StageFrame::scoreByDistance(*this, scoreDistance, kDistance, winSize.width, headX);
}

void Stage10Layer::createEnemy() {
    if (goalWavePlaced || !player)
        return;
    const float w = enemySize;
    if (w <= 0.f) {
        engine::log("Stage10Layer: blocks have no size, no column is made");
        return;
    }
    const StageRunDelegate* scene = getRunDelegate();
    const int s = scene ? scene->getScore() : 0;
    // The goal column is due two points early, since columns start a full screen width ahead: for
    // a goal of 20 it is made at score 18.
    const bool goalColumn = scene && scene->getGoal() - 2 == s;

    // Spacing and top are drawn once, so all slots of the column share them.
    const float k = EnemyColumn::drawSpacing(s, waveCount);
    const float top = EnemyColumn::drawTop(winSize.height, w);
    const int n = EnemyColumn::countFor(winSize.height, w, k);
    const float headX = player->getPositionX();

    for (int j = 0; j < n; ++j) {
        engine::Sprite* block = engine::Sprite::createWithSpriteFrameName(kBlockFrame);
        if (!block)
            return;
        block->setScale(kBlockScale);

        const EnemyColumn::Slot slot = EnemyColumn::drawSlot(j, waveCount, w, k, top);
        float x = headX + winSize.width + slot.dx;
        if (goalColumn && !goalWavePlaced) {
            block->setColor(goalColor);
            x = headX + winSize.width;
            // Set only at the last block; any earlier, the remaining blocks would fail the test
            // above and be placed and coloured as ordinary ones.
            if (j >= n - 1)
                goalWavePlaced = true;
        } else {
            block->setColor(mainColor);
        }
        block->setPosition(x, slot.y);
        addChild(block, kTagEnemy, kTagEnemy);
        enemies.push_back(block);

        // A block that sticks out is parked above the top edge rather than dropped, and this comes
        // before the highlight copies its position.
        if (EnemyColumn::sticksOut(block->getBoundingBox(), winSize.height))
            block->setPositionY(winSize.height + w);

        engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName(kBlockHighlightFrame);
        if (!highlight)
            continue;
        highlight->setColor(highlightColor);
        highlight->setOpacity(static_cast<uint8_t>(highlightOpacity));
        highlight->setPosition(block->getPosition());
        highlight->setScale(block->getScale());
        addChild(highlight, kTagEnemyHighlight, kTagEnemyHighlight);
        enemyHighlights.push_back(highlight);
    }
    // Counted after the loop, so every slot of a column is drawn with the same wave number.
    ++waveCount;
}

bool Stage10Layer::gameEnd(bool isFallen) {
    return StageLayer::gameEnd(isFallen);
}

bool Stage10Layer::stageClear() {
    return StageLayer::stageClear();
}

// Recolours what is already on screen; later columns read the same colour fields when they are
// created.
void Stage10Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (engine::Sprite* block : enemies)
        block->setColor(mainColor);
    for (engine::Sprite* highlight : enemyHighlights) {
        highlight->setColor(highlightColor);
        highlight->setOpacity(static_cast<uint8_t>(highlightOpacity));
    }
}
