#include "Menu/SelectScene.h"

#include <new>

#include "engine/Log.h"

engine::Scene* SelectScene::createScene(_GameMode mode) {
    engine::Scene* scene = engine::Scene::create();
    SelectScene* select = create(mode);
    if (!scene || !select) {
        engine::log("SelectScene: cannot create the stage select");
        return nullptr;
    }
    scene->addChild(select, 0, kTagSelectScene);
    return scene;
}

SelectScene* SelectScene::create(_GameMode mode) {
    return engine::createAutoreleased(new (std::nothrow) SelectScene(),
                                      [mode](SelectScene* s) { return s->init(mode); });
}

bool SelectScene::init(_GameMode mode) {
    if (!engine::Scene::init()) {
        return false;
    }
    gameMode_ = mode;
    return true;
}

SelectScene::~SelectScene() = default;

void SelectScene::onEnter() {
    engine::Scene::onEnter();
}
void SelectScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
}
void SelectScene::onExit() {
    engine::Scene::onExit();
}
void SelectScene::stageTouched(engine::Ref*) {}
void SelectScene::homeTouched(engine::Ref*) {}
void SelectScene::startGame() {}
