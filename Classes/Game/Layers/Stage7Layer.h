// Stage 6: every 91 to 111 frames a group of up to four sticks goes up ahead of the head, stacked upwards
// from the bottom edge or downwards from the top edge in turn. Each stick spins without end about a point
// near one end, one way or the other, and hits when it reaches into a circle about the head. The sticks spin
// faster from a score of 8 and a little slower again from 21. Groups made two points short of the goal are
// goal-coloured and straight; none come once the score is one short. Points come from distance flown.
#pragma once

#include <deque>

#include "Game/Layers/StageLayer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class EnemyStage7;

class Stage7Layer : public StageLayer {
public:
    enum EnemyTag {
        kTagEnemy = 101,
    };

    static Stage7Layer* create();
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;
    void updatePlayer() override;

    void createEnemy();
    void updateEnemy();
    // Whether a circle reaches into the sprite's turned rectangle; a centre on an edge counts.
    bool isCircleCollidesSprite(const engine::Point& centre, float radius,
                                const engine::Sprite* sprite) const;

    // Read-only views for the scene's own checks.
    const std::deque<EnemyStage7*>& getEnemies() const { return enemies; }
    float getScoreDistance() const { return scoreDistance; }
    int getFrameCount() const { return frameCount; }
    int getWaveInterval() const { return waveInterval; }
    float getStickLength() const { return stickLength; }
    int getWaveCount() const { return waveCount; }

protected:
    Stage7Layer() = default;

    float scoreDistance = 0.f;
    std::deque<EnemyStage7*> enemies;  // live sticks, oldest first; children of the layer, not owned
    int frameCount = 0;
    int waveInterval = 100;
    float stickLength = 0.f;  // a stick's box width at its drawn horizontal scale
    int waveCount = 0;
};
