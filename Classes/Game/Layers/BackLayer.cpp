#include "Game/Layers/BackLayer.h"

#include <new>

BackLayer* BackLayer::create(int skin, bool invertGround) {
    return engine::createAutoreleased(new (std::nothrow) BackLayer(),
                                      [&](BackLayer* layer) { return layer->init(skin, invertGround); });
}

bool BackLayer::init(int skinIndex, bool invert) {
    if (!Layer::init()) {
        return false;
    }
    skin = skinIndex;
    invertGround = invert;
    return true;
}

void BackLayer::replaceSkin(int skinIndex) {
    if (skinIndex > 6) {
        return;
    }
    skin = skinIndex;
}

void BackLayer::changeColor() {}

void BackLayer::setParts() {}
