#include "Game/Autopilot/AutopilotPlayer.h"

#include "Game/Autopilot/AutopilotRun.h"
#include "Game/Autopilot/ObstacleView.h"
#include "Game/GameScene.h"
#include "Game/Layers/StageLayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace autopilot {

namespace {

// After a tap on a help card, the card takes this long to fade before another tap makes sense.
constexpr int kCardFrames = 30;

}  // namespace

GameScene* AutopilotPlayer::gameOf(const engine::Scene* running) {
    if (!running)
        return nullptr;
    return dynamic_cast<GameScene*>(running->getChildByTag(GameScene::kTagStage));
}

void AutopilotPlayer::press(std::vector<FingerEvent>& out, bool down) {
    if (down == down_)
        return;
    down_ = down;
    out.push_back({down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, point_});
}

std::optional<EndedRun> AutopilotPlayer::takeEndedRun() {
    std::optional<EndedRun> run = std::move(ended_);
    ended_.reset();
    return run;
}

std::vector<FingerEvent> AutopilotPlayer::touchesFor(const engine::Scene* running) {
    std::vector<FingerEvent> out;
    // Low in the middle of the screen: clear of the pause button and of the ending's buttons.
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    point_ = engine::Point(size.width / 2, size.height * 0.3f);

    GameScene* game = gameOf(running);
    if (game != game_) {
        game_ = game;
        reported_ = false;
        pilot_.forget();
        cardWait_ = 0;
    }
    if (cardWait_ > 0)
        --cardWait_;
    StageLayer* stage = game ? game->getStage() : nullptr;
    if (!stage) {
        press(out, false);
        return out;
    }
    if (!game->getIsGameStart() && game->getChildByTag(GameScene::kTagHelp)) {
        // The card before the run goes with a tap: down one frame, up the next.
        if (down_) {
            press(out, false);
        } else if (cardWait_ == 0) {
            press(out, true);
            cardWait_ = kCardFrames;
        }
        return out;
    }
    if (game->getIsGameOver() && !reported_) {
        reported_ = true;
        ObstacleView view;
        stage->describeObstacles(view);
        EndedRun run;
        run.stageId = game->getStageId();
        run.cleared = game->getIsSuccess();
        run.score = game->getScore();
        run.goal = game->getGoal();
        run.head = view.head;
        if (!run.cleared)
            run.death = deathCause(view.head, view.screenHeight);
        ended_ = run;
    }
    if (!game->getIsGameStart() || game->getIsGameOver()) {
        press(out, false);
        return out;
    }
    ObstacleView view;
    stage->describeObstacles(view);
    press(out, pilot_.decide(view));
    return out;
}

}  // namespace autopilot
