/*
 * Builds the application object together with the callbacks that keys and the command line drive
 * it through. The key callbacks look up the running scene afresh on each call and hold no scene
 * pointer in between, so they can be called at any moment, even with no scene running.
 * createApplication fills in the key callbacks; setUpRuns then adds a start and a player to the
 * same object, and has to run before attach passes them to the frame runner.
 */
#include "app/ApplicationFactory.h"

#include <memory>

#include "App/CommonFunction.h"
#include "App/GameApplication.h"
#include "App/PrivateUserDefault.h"
#include "Game/Autopilot/AutopilotPlayer.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "Menu/TitleScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace app {

namespace {

// Pauses a run in progress; true when a run is on screen, paused now or not.
bool pauseKey() {
    GameScene* game = GameApplication::getRunningGameScene();
    if (!game)
        return false;
    // A run that has not started or is already over is not paused, but the result is still true,
    // so backKey stops there instead of looking for a stage select.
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
    // The stage select is a child of the running scene, not the scene itself. The cast gives null
    // both for a missing child and for one of another type.
    if (auto* select = dynamic_cast<SelectScene*>(running->getChildByTag(SelectScene::kTagSelectScene))) {
        select->homeTouched();
    }
}

// Any phase but Began becomes Up, so this suits a player that presses and releases without moving.
// Both carry the same id, which pairs the release with its press.
ScriptEvent scriptEventOf(int frame, const autopilot::FingerEvent& finger) {
    ScriptEvent e;
    e.frame = frame;
    e.verb = finger.phase == engine::TouchPhase::Began ? ScriptVerb::Down : ScriptVerb::Up;
    e.id = autopilot::AutopilotPlayer::kFingerId;
    e.point = finger.point;
    return e;
}

// M: the title's sound switch from anywhere; a title on screen shows the new state on its icon.
void soundKey() {
    // Switched before the scene is looked up, so without a running scene the sound still changes
    // and just the icon update is skipped.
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

void setUpRuns(ProgramApplication& program, const Options& options) {
    if (options.stage > 0) {
        // Copied into locals because the lambda runs later and must not depend on `options` still
        // being alive.
        const int stage = options.stage;
        const bool challenge = options.challenge;
        program.start = [stage, challenge] {
            // Written for false as well as true, and before the scene is made, so a plain stage
            // does not start under a challenge flag set earlier.
            PrivateUserDefault::setIsChallengeMode(challenge);
            if (engine::Scene* scene = GameScene::createScene(kGameModeNormal, stage, false))
                engine::Director::getInstance()->replaceScene(scene);
        };
    }
    if (options.autopilot) {
        // std::function needs a callable that can be copied; with a shared pointer each copy
        // steers the same pilot, whose state carries on from frame to frame.
        auto pilot = std::make_shared<autopilot::AutopilotPlayer>();
        program.player = [pilot](int frame) {
            std::vector<ScriptEvent> events;
            for (const autopilot::FingerEvent& f :
                 pilot->touchesFor(engine::Director::getInstance()->getRunningScene()))
                events.push_back(scriptEventOf(frame, f));
            if (auto ended = pilot->takeEndedRun()) {
                if (ended->cleared)
                    engine::log("autopilot: stage %d cleared at %d of %d, frame %d", ended->stageId,
                                ended->score, ended->goal, frame);
                else
                    engine::log("autopilot: stage %d died (%s) at %d of %d, head (%.1f, %.1f), frame %d",
                                ended->stageId, ended->death.c_str(), ended->score, ended->goal,
                                ended->head.x, ended->head.y, frame);
            }
            return events;
        };
    }
}

ProgramApplication createApplication() {
    ProgramApplication made;
    made.application = std::make_unique<GameApplication>();
    made.pauseRun = [] { pauseKey(); };
    made.back = backKey;
    made.toggleSound = soundKey;
    return made;
}

}  // namespace app
