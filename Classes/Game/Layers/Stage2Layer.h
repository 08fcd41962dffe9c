// Stage 9: seven bars that take turns hanging from the top edge and standing on the bottom edge, each
// sliding up and down without end. A bar left behind is moved ahead; the gaps shrink as the score rises, and
// the last bar before the goal takes the goal colour with a screen's width of room after it. Points come by
// distance flown.
#pragma once

#include <vector>

#include "Game/Layers/StageLayer.h"

namespace engine {
class Sprite;
}  // namespace engine

class Stage2Layer : public StageLayer {
public:
    enum BarTag {
        kTagBar = 101,
    };
    // A bar slides this share of its height each way, by the action of this tag.
    static constexpr float kSlideShare = 0.85f;
    static constexpr int kSlideActionTag = 1;

    static Stage2Layer* create();
    bool init() override;
    void update(float dt) override;

    bool gameEnd(bool isFallen) override;
    bool stageClear() override;
    void describeObstacles(autopilot::ObstacleView& view) const override;
    void changeSkinColor() override;
    void initVariables() override;
    void updatePlayer() override;
    void timeRestart() override;

    void createBar();
    void updateBar();
    // Pauses every bar where it is; a resume carries its slide on.
    void stopallAction();

    // The gap factor for a bar moved ahead at score s.
    static float recycledGapFactor(int s);

    // Read-only views for the checks.
    const std::vector<engine::Sprite*>& getBars() const { return bars; }
    float getNextBarX() const { return nextBarX; }
    int getBarCount() const { return barCount; }
    float getScoreDistance() const { return scoreDistance; }
    bool getGoalBarPlaced() const { return goalBarPlaced; }

protected:
    Stage2Layer() = default;

    // Puts bar `index` one gap past the last bar placed and starts its slide. `atCreation` lets the first
    // two bars stand only a quarter step off their edge.
    void placeBar(size_t index, float gapFactor, bool atCreation);
    void runSlide(engine::Sprite* bar, bool fromTop, float height);

    std::vector<engine::Sprite*> bars;  // even: hangs from the top, odd: stands below; children, not owned
    float nextBarX = 0.f;
    int barCount = 0;
    float scoreDistance = 0.f;
    bool goalBarPlaced = false;
};
