#include "Game/Layers/HelpLayer.h"

HelpLayer* HelpLayer::create(HelpDelegate* d, int st, int goal, bool revive) {
    return engine::createAutoreleased(new (std::nothrow) HelpLayer(),
                                      [&](HelpLayer* l) { return l->init(d, st, goal, revive); });
}
bool HelpLayer::init(HelpDelegate* d, int st, int, bool revive) {
    delegate = d;
    stage = st;
    isRevive = revive;
    return ModalLayer::init();
}
void HelpLayer::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
}
void HelpLayer::onExit() {
    ModalLayer::onExit();
}
bool HelpLayer::onTouchBegan(engine::Touch* t, engine::Event* e) {
    return ModalLayer::onTouchBegan(t, e);
}
void HelpLayer::showLebelLabel() {}
void HelpLayer::layerTouched() {}
std::string HelpLayer::tapToStartFrameName() {
    return "main_taptostart_en.png";
}
void HelpLayer::setBG() {}
void HelpLayer::setHelpSprite(int, int) {}
