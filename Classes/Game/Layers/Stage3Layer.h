// The last stage: every 71 frames a column of enemies tilted by 45 degrees is set up beyond the right edge,
// spread over the height with gaps to thread; some of them slide towards the player. Enemies hit when they
// reach into a circle about the head. Columns grow denser with the score; the column made two points short of
// the goal is goal-coloured, in one straight line, and the last one. Points come from distance flown.
#pragma once

#include <deque>

#include "Game/Layers/StageLayer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class EnemyStage3;

// The layout of one column, shared by both column stages. The draws are made in the order the column is
// built: the spacing, the top, then each enemy's sideways offset.
namespace EnemyColumn {

// Spacing between enemies of a column in enemy sizes, drawn by score and the column's parity: wider for
// even columns, narrower as the score rises (1.5 at the densest).
float drawSpacing(int score, int waveCount);
// An enemy turned 45 degrees reaches w × 1.414 from tip to tip, so two neighbours k sizes apart leave
// w × (k − 1.414) between their tips: 2.1 points at k = 1.5 and w = 25, a gap the player sees but the head
// (5 points) cannot pass. From 1.75 on the gap is 8.4 points, the head and a margin of 3.4. The picture's
// size does not help: the spacing is counted in enemy sizes, so the gap grows and shrinks with it.
constexpr float kTurnedDensest = 1.75f;
// The spacing a column of turned enemies uses: the drawn one, never denser than kTurnedDensest.
float turnedSpacing(float spacing);
// The height of the first enemy of a column laid from the top down.
float drawTop(float winHeight, float enemySize);
// Whole enemies that fit the height at that spacing.
int countFor(float winHeight, float enemySize, float spacing);

struct Slot {
    float y;
    float dx;  // ahead of the player's x + W
};
// Where enemy j of a column stands; draws its offset. Even columns rise from the bottom, odd ones fall from
// the top, and the two kinds stagger their offsets the other way round.
Slot drawSlot(int j, int waveCount, float enemySize, float spacing, float top);
// A box that reaches above the screen or below it is parked out of sight.
bool sticksOut(const engine::Rect& box, float winHeight);

}  // namespace EnemyColumn

class Stage3Layer : public StageLayer {
public:
    enum EnemyTag {
        kTagEnemy = 101,
    };

    static Stage3Layer* create();
    bool init() override;
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void changeSkinColor() override;
    void initVariables() override;
    void timeRestart() override;

    void createEnemy();
    void updateEnemy();
    // Whether a circle reaches into the sprite's turned rectangle; a centre on an edge counts.
    bool isCircleCollidesSprite(const engine::Point& centre, float radius,
                                const engine::Sprite* sprite) const;

    // Read-only views for the scene's own checks.
    const std::deque<EnemyStage3*>& getEnemies() const { return enemies; }
    float getEnemySize() const { return enemySize; }
    int getFrameCount() const { return frameCount; }
    int getWaveCount() const { return waveCount; }
    int getWaveInterval() const { return waveInterval; }
    float getScoreDistance() const { return scoreDistance; }
    bool getGoalWavePlaced() const { return goalWavePlaced; }

protected:
    Stage3Layer() = default;

    std::deque<EnemyStage3*> enemies;  // live enemies, oldest first; children of the layer, not owned
    float enemySize = 0.f;
    int frameCount = 0;
    int waveCount = 0;
    int waveInterval = 70;
    float scoreDistance = 0.f;
    bool goalWavePlaced = false;
};
