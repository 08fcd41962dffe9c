#include "Game/Layers/ModalLayer.h"

ModalLayer::~ModalLayer() {}
bool ModalLayer::init() {
    return engine::Layer::init();
}
void ModalLayer::onEnter() {
    engine::Layer::onEnter();
}
void ModalLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
}
void ModalLayer::onExit() {
    engine::Layer::onExit();
}
bool ModalLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
void ModalLayer::menuCloseCallBack() {
    removeFromParentAndCleanup(true);
}
