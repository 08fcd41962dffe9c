#include "app/ApplicationFactory.h"

#include "App/GameApplication.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace app {

namespace {

// Escape: pause a run in progress, or leave the stage select for the title.
void backKey() {
    if (GameScene* game = GameApplication::getRunningGameScene()) {
        if (game->getIsGameStart() && !game->getIsGameOver())
            game->pauseGame();
        return;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running)
        return;
    if (auto* select = dynamic_cast<SelectScene*>(running->getChildByTag(SelectScene::kTagSelectScene))) {
        select->homeTouched();
    }
}

}  // namespace

ProgramApplication createApplication() {
    ProgramApplication made;
    made.application = std::make_unique<GameApplication>();
    made.pauseRun = backKey;
    return made;
}

}  // namespace app
