// Stage 8: every 91 to 111 frames (sooner as the score rises) a staggered column of seven darts is set up
// beyond the right edge. A dart that comes into view launches itself once at where the head is then, and
// keeps turning towards the head while it is in the right part of the screen; a dart whose centre comes
// close to the head's ends the run. Columns made two points short of the goal are goal-coloured, and none
// is made from one point short. Points come from distance flown.
#pragma once

#include <deque>

#include "Game/Layers/StageLayer.h"

class EnemyStage6;

class Stage6Layer : public StageLayer {
public:
    enum EnemyTag {
        kTagEnemy = 101,
    };

    static Stage6Layer* create();
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;

    void createEnemy();
    void updateEnemy();

    // The rotation that points a dart at (dartX, dartY) towards the head; the picture points up at 0.
    static float aimRotation(float dartX, float dartY, float headX, float headY);

    // Read-only views for the scene's own checks.
    const std::deque<EnemyStage6*>& getEnemies() const { return enemies; }
    float getScoreDistance() const { return scoreDistance; }
    int getFrameCount() const { return frameCount; }
    int getWaveInterval() const { return waveInterval; }
    float getEnemySize() const { return enemySize; }

protected:
    Stage6Layer() = default;

    float scoreDistance = 0.f;
    std::deque<EnemyStage6*> enemies;  // live darts, oldest first; children of the layer, not owned
    int frameCount = 0;
    int waveInterval = 100;
    float enemySize = 0.f;
};
