#include "Game/Layers/PauseLayer.h"

PauseLayer* PauseLayer::createWithDelegate(PauseDelegate* d) {
    return engine::createAutoreleased(new (std::nothrow) PauseLayer(),
                                      [&](PauseLayer* l) { return l->initWithDelegate(d); });
}
bool PauseLayer::initWithDelegate(PauseDelegate* d) {
    delegate = d;
    return ModalLayer::init();
}
void PauseLayer::onEnter() {
    ModalLayer::onEnter();
}
void PauseLayer::onExit() {
    ModalLayer::onExit();
}
bool PauseLayer::onTouchBegan(engine::Touch* t, engine::Event* e) {
    return ModalLayer::onTouchBegan(t, e);
}
void PauseLayer::restartTouched(engine::Ref*) {}
void PauseLayer::titleTouched(engine::Ref*) {}
void PauseLayer::setBG() {}
void PauseLayer::setMenu() {}
