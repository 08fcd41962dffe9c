#include "app/ApplicationFactory.h"

#include "App/CommonFunction.h"
#include "App/GameApplication.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "Menu/TitleScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace app {

namespace {

// Pauses a run in progress; true when a run is on screen, paused now or not.
bool pauseKey() {
    GameScene* game = GameApplication::getRunningGameScene();
    if (!game)
        return false;
    if (game->getIsGameStart() && !game->getIsGameOver())
        game->pauseGame();
    return true;
}

// Escape: pause a run in progress, or leave the stage select for the title.
void backKey() {
    if (pauseKey())
        return;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running)
        return;
    if (auto* select = dynamic_cast<SelectScene*>(running->getChildByTag(SelectScene::kTagSelectScene))) {
        select->homeTouched();
    }
}

// M: the title's sound switch from anywhere; a title on screen shows the new state on its icon.
void soundKey() {
    CommonFunction::switchSound(!PrivateUserDefault::getSound());
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running)
        return;
    for (engine::Node* child : running->getChildren()) {
        if (auto* title = dynamic_cast<TitleScene*>(child))
            title->showSoundState();
    }
}

}  // namespace

ProgramApplication createApplication() {
    ProgramApplication made;
    made.application = std::make_unique<GameApplication>();
    made.pauseRun = [] { pauseKey(); };
    made.back = backKey;
    made.toggleSound = soundKey;
    return made;
}

}  // namespace app
