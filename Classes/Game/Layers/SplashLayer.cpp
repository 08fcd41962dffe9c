#include "Game/Layers/SplashLayer.h"

SplashLayer* SplashLayer::createWithDelegate(SplashDelegate* d, int t) {
    return engine::createAutoreleased(new (std::nothrow) SplashLayer(),
                                      [&](SplashLayer* l) { return l->initWithDelegate(d, t); });
}
bool SplashLayer::initWithDelegate(SplashDelegate* d, int t) {
    delegate = d;
    type = t;
    return ModalLayer::init();
}
void SplashLayer::onEnter() {
    ModalLayer::onEnter();
}
bool SplashLayer::onTouchBegan(engine::Touch* t, engine::Event* e) {
    return ModalLayer::onTouchBegan(t, e);
}
void SplashLayer::yesTouched(engine::Ref*) {}
void SplashLayer::noTouched(engine::Ref*) {}
const char* SplashLayer::textFrameName(int) {
    return "";
}
void SplashLayer::setBG() {}
void SplashLayer::setMenu() {}
