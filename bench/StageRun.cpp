#include "bench/StageRun.h"

#include <SDL_mixer.h>

#include <new>

#include "App/AssetNames.h"
#include "App/PrivateUserDefault.h"
#include "Game/Autopilot/ObstacleView.h"
#include "Game/GameScene.h"
#include "Game/Layers/Stage1Layer.h"
#include "bench/BenchScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"

namespace bench {

namespace {

constexpr int kFingerId = 1;
// Away from the pause button in the top left corner.
const engine::Vec2 kFingerPoint(160.f, 200.f);
// Long enough for the rope to reach across the screen and the rain to fill it.
constexpr int kWarmUpFrames = 240;
constexpr int kEndingFrames = 60;
constexpr int kStartFrameLimit = 120;
constexpr int kRunAttempts = 20;

// The game scene with the change of world it makes at every 30 points reachable at once, so the run is in
// the chosen world from its start.
class WorldGameScene : public GameScene {
public:
    static WorldGameScene* create() {
        return engine::createAutoreleased(new WorldGameScene(), [](WorldGameScene* scene) {
            return scene->init(kGameModeNormal, 1, false);
        });
    }
    using GameScene::replaceWorld;
};

void tapScreen(engine::Renderer* renderer) {
    engine::Director* director = engine::Director::getInstance();
    director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, kFingerId, kFingerPoint);
    director->mainLoop(renderer);
    director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended, kFingerId, kFingerPoint);
    director->mainLoop(renderer);
}

}  // namespace

StageRun::StageRun(int world, Sound sound) : world_(world), sound_(sound) {}

StageRun::~StageRun() {
    setFinger(false);
    resetEngine();
}

Stage1Layer* StageRun::stage() const {
    return game_ ? dynamic_cast<Stage1Layer*>(game_->getStage()) : nullptr;
}

int StageRun::currentScore() const {
    return game_ ? game_->getScore() : 0;
}

bool StageRun::begin(engine::Renderer* renderer) {
    if (!prepareEngine() || !loadAllAtlases())
        return false;
    // Start-up's pictures finish decoding on worker threads; none is to land in a measured frame.
    engine::Texture2D::waitForBackgroundDecodes();
    if (sound_ == Sound::Mixer)
        engine::AudioEngine::useMixerBackend();
    else
        engine::AudioEngine::useRecordingBackend();
    // As the launch does: a point's sound is ready before the first point.
    for (const char* effect : AssetNames::kEffects)
        engine::AudioEngine::preloadEffect(effect);
    // And as the first point of a session leaves it: a mixer channel that has played once.
    if (sound_ == Sound::Mixer && !engine::AudioEngine::isRecordingBackend()) {
        engine::AudioEngine::playEffect(AssetNames::kPointSound);
        endSounds();
    }
    engine::setRandomSeed(1);
    // A player past the tutorial, in the run without a goal.
    PrivateUserDefault::setIsTutorialDone(true);
    PrivateUserDefault::setIsChallengeMode(true);
    for (int attempt = 0; attempt < kRunAttempts; ++attempt) {
        if (startRun(renderer))
            return true;
    }
    return false;
}

bool StageRun::startRun(engine::Renderer* renderer) {
    setFinger(false);
    pilot_.forget();
    // The recording audio backend keeps every call; a long run must not grow by them.
    engine::AudioEngine::clearRecordedCalls();
    WorldGameScene* game = WorldGameScene::create();
    engine::Scene* scene = engine::Scene::create();
    if (!game || !scene)
        return false;
    scene->addChild(game, GameScene::kTagStage, GameScene::kTagStage);
    if (world_ > 1)
        game->replaceWorld(world_);
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    director->mainLoop(renderer);
    game_ = game;

    // The help card before the run goes with a tap, and the run starts once it has faded.
    tapScreen(renderer);
    for (int i = 0; i < kStartFrameLimit && !game_->getIsGameStart(); ++i)
        director->mainLoop(renderer);
    if (!game_->getIsGameStart())
        return false;
    for (int i = 0; i < kWarmUpFrames && !isOver(); ++i)
        step(renderer);
    return !isOver();
}

void StageRun::endSounds() {
    if (sound_ == Sound::Mixer && !engine::AudioEngine::isRecordingBackend())
        Mix_HaltChannel(-1);
}

void StageRun::setFinger(bool down) {
    if (down == fingerDown_)
        return;
    fingerDown_ = down;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(
        down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, kFingerId, kFingerPoint);
}

void StageRun::step(engine::Renderer* renderer) {
    moveFinger();
    runFrame(renderer);
}

void StageRun::moveFinger() {
    if (Stage1Layer* layer = stage(); layer && !isOver()) {
        layer->describeObstacles(view_);
        setFinger(pilot_.decide(view_));
    }
}

void StageRun::runFrame(engine::Renderer* renderer) {
    engine::Director::getInstance()->mainLoop(renderer);
}

bool StageRun::isOver() const {
    return !game_ || game_->getIsGameOver();
}

void StageRun::crash() {
    if (Stage1Layer* layer = stage(); layer && !isOver())
        layer->gameEnd(true);
}

bool StageRun::restart(engine::Renderer* renderer) {
    setFinger(false);
    for (int i = 0; i < kEndingFrames; ++i)
        engine::Director::getInstance()->mainLoop(renderer);
    for (int attempt = 0; attempt < kRunAttempts; ++attempt) {
        points_ += currentScore();
        game_ = nullptr;
        ++restarts_;
        if (startRun(renderer))
            return true;
    }
    return false;
}

}  // namespace bench
