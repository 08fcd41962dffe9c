/*
 * Flies one run with no person at the screen. It puts the game scene on the director and then
 * loops frame by frame: the player's touches are dispatched, the main loop steps, and the state of
 * the game is read back into the result. Touches go in before the step so that they act in the
 * frame they were decided for. The loop ends on game over, at the wanted score or at the frame
 * limit.
 */
#include "Game/Autopilot/AutopilotRun.h"

#include "App/PrivateUserDefault.h"
#include "Game/Autopilot/AutopilotPlayer.h"
#include "Game/Autopilot/ObstacleView.h"
#include "Game/GameScene.h"
#include "Game/Layers/StageLayer.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/NullRenderer.h"
#include "engine/Scene.h"

namespace autopilot {

// Both edges still count as on the screen: with a height of 320, a head at 0 or 320 gives "hit"
// and one at 320.5 gives "top".
std::string deathCause(const engine::Point& head, float screenHeight) {
    if (head.y > screenHeight)
        return "top";
    if (head.y < 0.f)
        return "bottom";
    return "hit";
}

RunResult flyRun(const RunRequest& request, engine::Renderer* renderer) {
    RunResult result;
    engine::NullRenderer nullRenderer;
    if (!renderer)
        renderer = &nullRenderer;
    // Stored before the scene is built, because GameScene reads it while it sets up its goal label
    // and gauge. It stays stored after the run.
    PrivateUserDefault::setIsChallengeMode(request.challenge);
    engine::Scene* scene =
        GameScene::createScene(kGameModeNormal, request.challenge ? 1 : request.stageId, false);
    if (!scene)
        return result;
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);

    AutopilotPlayer player;
    GameScene* game = nullptr;
    ObstacleView last;
    for (int frame = 1; frame <= request.frameLimit; ++frame) {
        for (const FingerEvent& e : player.touchesFor(director->getRunningScene()))
            director->getEventDispatcher()->dispatchTouch(e.phase, AutopilotPlayer::kFingerId, e.point);
        director->mainLoop(renderer);
        result.frames = frame;
        game = AutopilotPlayer::gameOf(director->getRunningScene());
        // A frame with no game on screen still counts towards the limit, and the result keeps its
        // last values.
        if (!game)
            continue;
        result.started = result.started || game->getIsGameStart();
        result.score = game->getScore();
        result.goal = game->getGoal();
        // Read before the game over test, so the head is the one of the frame the run ended in.
        if (StageLayer* stage = game->getStage())
            stage->describeObstacles(last);
        if (game->getIsGameOver()) {
            result.over = true;
            result.cleared = game->getIsSuccess();
            if (!result.cleared) {
                result.deathAt = last.head;
                result.death = deathCause(last.head, last.screenHeight);
            }
            break;
        }
        if (request.stopAtScore > 0 && result.score >= request.stopAtScore)
            break;
    }
    // The finger is lifted so the next run starts with none down.
    if (player.isFingerDown())
        director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended, AutopilotPlayer::kFingerId,
                                                      engine::Point());
    return result;
}

}  // namespace autopilot
