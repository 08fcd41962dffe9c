// Stage 4: the obstacle turned inside out. The head must keep over a road of blocks laid edge to edge, where
// narrow blocks alternate with taller ones that raise or lower the road, and the run ends the moment the head
// touches none of the blocks near it. Taller blocks grow with the score; the road is drawn in the skin's
// second colour while the ground behind takes the first. Points come from the distance flown.
#pragma once

#include <deque>

#include "Game/Layers/StageLayer.h"

namespace engine {
class Sprite;
}  // namespace engine

class Stage4Layer : public StageLayer {
public:
    enum ChildTag {
        kTagMarkerBand = 0,
        kTagRoad = 1,
    };

    static Stage4Layer* create();
    bool init() override;
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;
    void updatePlayer() override;

    // Lays one block at the right end of the road. The opening blocks take their class and height from the
    // caller; later blocks draw their class and follow the block before them.
    void createRoad(int type, float y, bool isInitial);
    void updateRoad();

    // Read-only views for the scene's own checks.
    const std::deque<engine::Sprite*>& getRoads() const { return roads; }
    const engine::Sprite* getLastRoad() const { return lastRoad; }
    int getLastRoadType() const { return lastRoadType; }
    float getNextRoadX() const { return nextRoadX; }
    float getRoadWidth() const { return roadWidth; }
    float getRoadBottomLimit() const { return roadBottomLimit; }
    float getRoadTopLimit() const { return roadTopLimit; }
    bool getRoadGoesDown() const { return roadGoesDown; }
    float getScoreDistance() const { return scoreDistance; }

protected:
    Stage4Layer() = default;

    float scoreDistance = 0.f;
    std::deque<engine::Sprite*> roads;  // live blocks, left to right; children of the layer, not owned
    int lastRoadType = 0;
    float nextRoadX = 0.f;  // right edge of the last block, less the overlap
    float roadWidth = 0.f;
    engine::Sprite* lastRoad = nullptr;
    float roadBottomLimit = 0.f;
    float roadTopLimit = 0.f;
    bool roadGoesDown = false;  // the next narrow block lines up with the bottom of the one before it
};
