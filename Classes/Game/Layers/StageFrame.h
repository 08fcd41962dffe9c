// The frame every stage layer runs, stated once: the head (with the stage's own scoring), the rope, the
// stage's obstacle step and the goal test that asks for the clear half a second later; and the scoring by
// distance flown that most stages use. Plain free functions a stage calls from its own update.
#pragma once

#include "Game/Layers/PlayerActions.h"
#include "Game/Layers/StageLayer.h"

namespace StageFrame {

// The wait between reaching the goal and the clear.
constexpr float kClearDelay = PlayerActions::kClearDelay;
// After the first point, one point per this share of the screen width flown.
constexpr float kPointDistanceFactor = 0.75f;
// Added to the score distance each frame once the first point is in.
constexpr float kDistancePerFrame = 2.0f;

// Goal test: when the game scene's score is at least its goal, queues on the stage a 0.5 s wait and then
// the stage's stageClear(). Queued again every frame the test holds; the first to fire ends the stage and
// the later ones find it ended. Whether one was queued (false without a game scene).
bool queueClearAtGoal(StageLayer& stage);

// One frame of a stage: nothing once the stage has ended; else updatePlayer(), updateRope(), the obstacle
// step and the goal test, in that order. `isGameEnd` is the stage's flag as the frame begins.
template <typename ObstacleStep>
void runFrame(StageLayer& stage, bool isGameEnd, ObstacleStep&& obstacleStep) {
    if (isGameEnd)
        return;
    stage.updatePlayer();
    stage.updateRope();
    obstacleStep();
    queueClearAtGoal(stage);
}

// The rate of the first point and its divisor (half the rate), which differ from stage to stage.
struct DistanceRule {
    float firstPointRate;
    float divisor;
};

// The score distance one point needs: 0.75 × W.
inline float pointDistance(float winWidth) {
    return kPointDistanceFactor * winWidth;
}

// The x at which the next point will be scored, for score s read before this frame's point.
float nextPointX(int s, float scoreDistance, const DistanceRule& rule, float winWidth, float playerX);

// One frame of distance scoring, called where the stage scores (after the base has moved the head): grows
// `scoreDistance` by the first-point rate before the first point and by 2.0 after it; at 0.75 × W resets it
// and calls GameScene::addScore(); then moves the best marks (when shown) to where the next point will come.
// Whether a point was scored. Without a game scene the score counts as 0 and nothing is added.
bool scoreByDistance(StageLayer& stage, float& scoreDistance, const DistanceRule& rule, float winWidth,
                     float playerX);

// The width an obstacle frame takes at x scale `scaleX`, measured on a scratch sprite. When the frame is
// missing: logs "<stageName>: no <frame>, <consequence>" and gives 0.
float obstacleWidth(const char* frame, float scaleX, const char* stageName, const char* consequence);

}  // namespace StageFrame
