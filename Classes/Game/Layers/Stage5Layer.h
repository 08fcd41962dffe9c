// Stage 7: six columns of seven blocks drifting down (even columns) or up (odd columns) without end. A block
// that leaves the screen comes back at the far end of its column's stack, so each column is an endless stream
// with gaps to slip through. Columns left behind are rebuilt ahead; the drift quickens and the columns close
// in as the score rises. Points come from the distance flown.
#pragma once

#include <vector>

#include "Game/Layers/StageLayer.h"

namespace engine {
class Sprite;
}  // namespace engine

class Stage5Layer : public StageLayer {
public:
    enum BlockTag {
        kTagBlock = 101,
    };
    static constexpr int kColumnCount = 6;
    static constexpr int kBlocksPerColumn = 7;

    static Stage5Layer* create();
    bool init() override;
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;
    void updatePlayer() override;

    void createBar();
    void updateBar();

    // Read-only views for the scene's own checks.
    const std::vector<engine::Sprite*>& getBlocks() const { return blocks; }
    float getNextBarX() const { return nextBarX; }
    float getBlockWidth() const { return blockWidth; }
    float getBlockHeight() const { return blockHeight; }
    float getScoreDistance() const { return scoreDistance; }
    bool getGoalBlockPlaced() const { return goalBlockPlaced; }

protected:
    Stage5Layer() = default;

    // Block k of column c, or null when the column was never filled.
    engine::Sprite* blockAt(int column, int k) const;
    // Moves one block by this frame's drift and sends it round when it has left the screen.
    void driftBlock(int column, engine::Sprite* block, float drift);

    std::vector<engine::Sprite*> blocks;  // column c holds 7c to 7c + 6; children of the layer, not owned
    float nextBarX = 0.f;
    float blockWidth = 0.f;
    float blockHeight = 0.f;
    float scoreDistance = 0.f;
    bool goalBlockPlaced = false;
};
