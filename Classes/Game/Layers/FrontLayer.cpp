#include "Game/Layers/FrontLayer.h"

#include <new>

FrontLayer* FrontLayer::create(int skin) {
    return engine::createAutoreleased(new (std::nothrow) FrontLayer(),
                                      [&](FrontLayer* layer) { return layer->init(skin); });
}

bool FrontLayer::init(int skinIndex) {
    if (!Layer::init()) {
        return false;
    }
    skin = skinIndex;
    return true;
}

void FrontLayer::onEnter() {
    Layer::onEnter();
}

void FrontLayer::onExit() {
    Layer::onExit();
}

void FrontLayer::update(float dt) {
    (void)dt;
}

void FrontLayer::replaceSkin(int skinIndex) {
    if (skinIndex > 6) {
        return;
    }
    skin = skinIndex;
}

void FrontLayer::changeLayer() {}

engine::Layer* FrontLayer::createLayer(int skinIndex) {
    (void)skinIndex;
    return nullptr;
}

void FrontLayer::showSkinName() {}
