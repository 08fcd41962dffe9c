#include "Game/GameScene.h"

#include <new>

#include "App/CommonFunction.h"
#include "App/PrivateUserDefault.h"
#include "Game/Layers/SkinTable.h"
#include "Game/Layers/StageLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

constexpr int kPointsPerWorld = 30;

}  // namespace

engine::Scene* GameScene::createScene(int mode, int stageId, bool isRetry) {
    engine::Scene* scene = engine::Scene::create();
    GameScene* layer = create(mode, stageId, isRetry);
    if (!scene || !layer) {
        engine::log("GameScene: could not build the scene of stage %d", stageId);
        return nullptr;
    }
    scene->addChild(layer, kTagStage, kTagStage);
    return scene;
}

GameScene* GameScene::create(int mode, int stageId, bool isRetry) {
    return engine::createAutoreleased(new (std::nothrow) GameScene(),
                                      [&](GameScene* g) { return g->init(mode, stageId, isRetry); });
}

bool GameScene::init(int mode, int id, bool retry) {
    if (!Layer::init())
        return false;
    screenSize = engine::Director::getInstance()->getWinSize();
    screenCenter = engine::Point(screenSize.width / 2, screenSize.height / 2);
    score = 0;
    gameMode = mode;
    stageId = id;
    best = PrivateUserDefault::getBestScore(stageId);
    goalLevel = PrivateUserDefault::getClearCount(stageId) + 1;
    goal = goalLevel * kPointsPerWorld;
    world = 1;
    reviveStock = 0;
    isSuccess = false;
    isBest = false;
    isGameStart = false;
    isGameOver = false;
    isRetry = retry;
    return true;
}

StageLayer* GameScene::getStage() const {
    return dynamic_cast<StageLayer*>(getChildByTag(kTagStage));
}

void GameScene::addScore() {
    ++score;
    CommonFunction::myEffectPlayWithFile("coin03.mp3");

    StageLayer* stage = getStage();
    if (stage && best > 0 && best < goal) {
        if (score + 1 == best)
            stage->showBestLine();
        else if (score == best)
            stage->hideBestLine();
    }
    // A new world every 30 points, but never on the way to the goal itself.
    if (score >= world * kPointsPerWorld && score < goal) {
        ++world;
        replaceWorld(world);
    }
}

void GameScene::replaceWorld(int newWorld) {
    ++reviveStock;
    const int skin = newWorld - 1;
    if (skin >= SkinTable::kSkinCount)
        return;
    if (StageLayer* stage = getStage())
        stage->replaceSkin(skin);
}

void GameScene::endGame(bool success, bool revivable) {
    if (isGameOver)
        return;
    isGameOver = true;
    isSuccess = success;
    canRevive = revivable;
    isBest = score > PrivateUserDefault::getBestScore(stageId);
    if (isBest)
        PrivateUserDefault::setBestScore(stageId, score);
}
