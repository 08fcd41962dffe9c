#include "Menu/TitleScene.h"

#include <new>

#include "engine/Log.h"

engine::Scene* TitleScene::createScene(bool isStartingUp) {
    engine::Scene* scene = engine::Scene::create();
    TitleScene* title = createWithStartingUp(isStartingUp);
    if (!scene || !title) {
        engine::log("TitleScene: cannot create the title");
        return nullptr;
    }
    scene->addChild(title);
    return scene;
}

TitleScene* TitleScene::createWithStartingUp(bool isStartingUp) {
    return engine::createAutoreleased(new (std::nothrow) TitleScene(), [isStartingUp](TitleScene* t) {
        return t->initWithStartingUp(isStartingUp);
    });
}

bool TitleScene::initWithStartingUp(bool isStartingUp) {
    if (!engine::Scene::init()) {
        return false;
    }
    isStartingUp_ = isStartingUp;
    return true;
}

TitleScene::~TitleScene() = default;

void TitleScene::onEnter() {
    engine::Scene::onEnter();
}
void TitleScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
}
void TitleScene::onExit() {
    engine::Scene::onExit();
}

void TitleScene::startTouched(engine::Ref*) {}
void TitleScene::startTouched2(engine::Ref*) {}
void TitleScene::soundTouched(engine::Ref*) {}
void TitleScene::twitterTouched(engine::Ref*) {}
void TitleScene::rankingTouched(engine::Ref*) {}
void TitleScene::tutorialTouched(engine::Ref*) {}
void TitleScene::startGame() {
    startGame(kGameModeNormal);
}
void TitleScene::startGame(_GameMode) {}
void TitleScene::startTutorial(TutorialNext) {}
void TitleScene::setBestScore() {}
engine::Label* TitleScene::getBestScoreLabel() const {
    return nullptr;
}
std::string TitleScene::shareText(int) {
    return std::string();
}
bool TitleScene::needsTutorial() {
    return false;
}
