#include "Game/Layers/EndingLayer.h"

EndingLayer* EndingLayer::create(_GameMode m, int st, int sc, bool ok, int status) {
    return engine::createAutoreleased(new (std::nothrow) EndingLayer(),
                                      [&](EndingLayer* l) { return l->init(m, st, sc, ok, status); });
}
bool EndingLayer::init(_GameMode m, int st, int sc, bool ok, int status) {
    gameMode = m;
    stage = st;
    score = sc;
    isSuccess = ok;
    isAllClear = st == 10;
    endingStatus = status;
    return ModalLayer::init();
}
void EndingLayer::onEnter() {
    ModalLayer::onEnter();
}
void EndingLayer::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
}
void EndingLayer::onExit() {
    ModalLayer::onExit();
}
bool EndingLayer::onTouchBegan(engine::Touch* t, engine::Event* e) {
    return ModalLayer::onTouchBegan(t, e);
}
void EndingLayer::checkSetSplash() {}
void EndingLayer::setSplash(int) {}
void EndingLayer::closeSplashLayer() {}
void EndingLayer::restartTouched(engine::Ref*) {}
void EndingLayer::titleTouched(engine::Ref*) {}
void EndingLayer::tweetTouched() {}
void EndingLayer::reviewTouched() {}
void EndingLayer::rankingTouched() {}
void EndingLayer::splashCloseTouched() {}
int EndingLayer::getNextStage() const {
    return isSuccess && !isAllClear ? stage + 1 : stage;
}
std::string EndingLayer::shareText(int, int, int) {
    return {};
}
void EndingLayer::setBG() {}
void EndingLayer::setMenu() {}
