// Stage 3: every 91 frames a column of still balls of three random sizes is stacked, a screen width ahead,
// from the bottom edge to the top with small gaps, each ball shifted sideways at random. A ball hits when the
// head's centre comes within a little less than its radius. Points come from distance flown; the column built
// two points short of the goal is goal-coloured, in one straight line, and the last one.
#pragma once

#include <deque>

#include "Game/Layers/StageLayer.h"

namespace engine {
class Sprite;
}  // namespace engine

class Stage8Layer : public StageLayer {
public:
    enum EnemyTag {
        kTagEnemy = 101,
    };

    static Stage8Layer* create();
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;
    void updatePlayer() override;

    void createEnemy();
    void updateEnemy();

    // Read-only views for the scene's own checks.
    const std::deque<engine::Sprite*>& getEnemies() const { return enemies; }
    float getScoreDistance() const { return scoreDistance; }
    int getFrameCount() const { return frameCount; }
    int getWaveInterval() const { return waveInterval; }
    bool getGoalWavePlaced() const { return goalWavePlaced; }

protected:
    Stage8Layer() = default;

    float scoreDistance = 0.f;
    std::deque<engine::Sprite*> enemies;  // live balls, oldest first; children of the layer, not owned
    int frameCount = 0;
    int waveInterval = 90;
    bool goalWavePlaced = false;
};
