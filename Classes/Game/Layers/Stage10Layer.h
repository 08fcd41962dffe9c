// Stage 2: the plain form of the column stage. Every 71 frames a column of upright blocks is set up beyond
// the right edge with the same spacing, goal column and difficulty steps as the tilted columns, but the
// blocks stand still, each carries a highlight, and they hit by their boxes. Points come from distance flown.
#pragma once

#include <deque>

#include "Game/Layers/StageLayer.h"

namespace engine {
class Sprite;
}  // namespace engine

class Stage10Layer : public StageLayer {
public:
    enum EnemyTag {
        kTagEnemyHighlight = 10,
        kTagEnemy = 101,
    };

    static Stage10Layer* create();
    bool init() override;
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;

    void createEnemy();
    void updateEnemy();

    // Read-only views for the scene's own checks.
    const std::deque<engine::Sprite*>& getEnemies() const { return enemies; }
    const std::deque<engine::Sprite*>& getEnemyHighlights() const { return enemyHighlights; }
    float getEnemySize() const { return enemySize; }
    int getFrameCount() const { return frameCount; }
    int getWaveCount() const { return waveCount; }
    int getWaveInterval() const { return waveInterval; }
    float getScoreDistance() const { return scoreDistance; }
    bool getGoalWavePlaced() const { return goalWavePlaced; }

protected:
    Stage10Layer() = default;

    std::deque<engine::Sprite*> enemies;  // live blocks, oldest first; children of the layer, not owned
    float enemySize = 0.f;
    int frameCount = 0;
    int waveCount = 0;
    int waveInterval = 70;
    std::deque<engine::Sprite*> enemyHighlights;  // one per block, same order; children, not owned
    float scoreDistance = 0.f;
    bool goalWavePlaced = false;
};
