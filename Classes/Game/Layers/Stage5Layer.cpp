/*
 * Builds 42 blocks once, as six columns of seven, and reuses them for the whole run. createBar
 * fills the blocks vector column by column, and blockAt and updateBar rely on that order to know
 * which column a block belongs to. Each frame updateBar drifts a block, moves it ahead if the head
 * has left it behind, then tests it for a hit. Building and rebuilding both advance nextBarX, so
 * initVariables must have set it and the block size before createBar runs.
 */
#include "Game/Layers/Stage5Layer.h"

#include <algorithm>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "Game/Layers/StageFrame.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kBlockFrame = AssetNames::kEnemyFrame2;

constexpr float kFirstSpacing = 5.5f;  // block widths from the last column's right edge to the next centre
constexpr float kGoalShortening = 1.5f;

// Distance scoring: the first point takes longer to fly.
constexpr StageFrame::DistanceRule kDistanceRule{0.7f, 0.35f};

// Layer units per call of updateBar, not scaled by dt. A score of 7 still gives 0.85, 8 and 20
// give 0.95, and 21 is the first to give 1.1.
float driftFor(int score) {
    if (score < 8)
        return 0.85f;
    if (score <= 20)
        return 0.95f;
    return 1.1f;
}

float rebuildSpacingFor(int score) {
    if (score < 8)
        return 5.0f;
    if (score <= 20)
        return 4.5f;
    return 4.0f;
}

// Block heights from the top of the block below to the centre of the next one in a rebuilt column.
int drawRebuildStep(int score) {
    // The step ends at a centre, so 3 leaves a gap of 2.5 blocks and 6 leaves 5.5; from a score of
    // 8 the widest is 4.5.
    return score < 8 ? CommonFunction::getRandInt(3, 6) : CommonFunction::getRandInt(3, 5);
}

}  // namespace

Stage5Layer* Stage5Layer::create() {
    return engine::createAutoreleased(new Stage5Layer(), [](Stage5Layer* s) { return s->init(); });
}

bool Stage5Layer::init() {
    if (!StageLayer::init())
        return false;
    createBar();
    return true;
}

void Stage5Layer::initVariables() {
    StageLayer::initVariables();
    nextBarX = winSize.width * 2;
    // Blocks are square: the width is the unit both ways.
    blockWidth = StageFrame::obstacleWidth(kBlockFrame, 1.f, "Stage5Layer", "blocks have no size");
    blockHeight = blockWidth;
    scoreDistance = 0.f;
    goalBlockPlaced = false;
}

// Block 3 of column 2 is at index 2 * 7 + 3 = 17.
engine::Sprite* Stage5Layer::blockAt(int column, int k) const {
    const size_t index = static_cast<size_t>(column * kBlocksPerColumn + k);
    return index < blocks.size() ? blocks[index] : nullptr;
}

void Stage5Layer::createBar() {
    const float w = blockWidth;
    const float h = blockHeight;
    for (int c = 0; c < kColumnCount; ++c) {
        float top = 0.f;
        engine::Sprite* last = nullptr;
        for (int k = 0; k < kBlocksPerColumn; ++k) {
            engine::Sprite* block = engine::Sprite::createWithSpriteFrameName(kBlockFrame);
            if (!block) {
                // Stopping here leaves fewer than 42 blocks, and updateBar then does nothing, so a
                // half-built stage neither drifts nor hits.
                engine::log("Stage5Layer: no %s, the stage has no blocks", kBlockFrame);
                return;
            }
            block->setColor(mainColor);
            block->setPosition(nextBarX + kFirstSpacing * w,
                               top + h * static_cast<float>(CommonFunction::getRandInt(4, 6)));
            top = block->getBoundingBox().getMaxY();
            addChild(block, kTagBlock, kTagBlock);
            blocks.push_back(block);
            last = block;
        }
        // The next centre lies 5.5 widths past this edge, so the first columns stand 6 widths
        // apart, centre to centre.
        nextBarX = last->getBoundingBox().getMaxX();
    }
}

void Stage5Layer::driftBlock(int column, engine::Sprite* block, float drift) {
    const float h = blockHeight;
    const float H = winSize.height;
    if (column % 2 == 0) {
        block->setPositionY(block->getPositionY() - drift);
        if (block->getPositionY() + h / 2 < 0.f) {
            // Back in above the highest block of the column, however far above the screen that is.
            float highest = 0.f;
            for (int k = 0; k < kBlocksPerColumn; ++k)
                highest = std::max(highest, blockAt(column, k)->getPositionY());
            // The block itself is below 0 by now, so it cannot be the highest. Centres end up 3 to
            // 6 heights apart, which leaves gaps of 2 to 5.
            block->setPositionY(highest + h * static_cast<float>(CommonFunction::getRandInt(3, 6)));
        }
    } else {
        block->setPositionY(block->getPositionY() + drift);
        if (block->getPositionY() - h / 2 > H) {
            float lowest = H;
            for (int k = 0; k < kBlocksPerColumn; ++k)
                lowest = std::min(lowest, blockAt(column, k)->getPositionY());
            block->setPositionY(lowest - h * static_cast<float>(CommonFunction::getRandInt(3, 6)));
        }
    }
}

void Stage5Layer::updateBar() {
    if (!player || blocks.size() < static_cast<size_t>(kColumnCount * kBlocksPerColumn))
        return;
    StageRunDelegate* scene = getRunDelegate();
    const int s = scene ? scene->getScore() : 0;
    const float w = blockWidth;
    const float h = blockHeight;
    const float drift = driftFor(s);

    for (int c = 0; c < kColumnCount; ++c) {
        float top = 0.f;
        for (int k = 0; k < kBlocksPerColumn; ++k) {
            engine::Sprite* block = blockAt(c, k);
            driftBlock(c, block, drift);

            // The seven blocks of a column share one x, so they all pass this test in the same
            // frame and are restacked from the bottom up. The new position replaces the drift just
            // applied.
            if (player->getPositionX() - block->getPositionX() > winSize.width / 2) {
                block->setPosition(nextBarX + rebuildSpacingFor(s) * w,
                                   top + h * static_cast<float>(drawRebuildStep(s)));
                top = block->getPositionY() + h / 2;
                const int goal = scene ? scene->getGoal() : 0;
                if (scene && goal - 2 == s) {
                    block->setColor(goalColor);
                    goalBlockPlaced = true;
                }
                // nextBarX may move on only after the last block; any sooner and the rest of the
                // column would land at another x.
                if (k == kBlocksPerColumn - 1) {
                    nextBarX = block->getPositionX() + w / 2;
                    // The column just before the goal's comes a little closer.
                    if (scene && goal - 3 == s)
                        nextBarX -= kGoalShortening * w;
                    // Past the goal column every column leaves a screen's width of open air.
                    if (goalBlockPlaced)
                        nextBarX += winSize.width;
                }
            }

            if (player->getBoundingBox().intersectsRect(block->getBoundingBox()))
                gameEnd(false);
        }
    }
}

void Stage5Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateBar(); });
}

void Stage5Layer::updatePlayer() {
    StageLayer::updatePlayer();
    if (player)
        StageFrame::scoreByDistance(*this, scoreDistance, kDistanceRule, winSize.width,
                                    player->getPositionX());
}

// Blocks move only in updateBar and run no actions, so there is nothing more to stop here.
bool Stage5Layer::gameEnd(bool isFallen) {
    return StageLayer::gameEnd(isFallen);
}

bool Stage5Layer::stageClear() {
    return StageLayer::stageClear();
}

void Stage5Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (engine::Sprite* block : blocks)
        block->setColor(mainColor);
}
