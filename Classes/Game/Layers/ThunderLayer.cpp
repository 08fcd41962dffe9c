#include "Game/Layers/ThunderLayer.h"

#include <new>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kLightningFrame = "main_bg_lightning.png";
constexpr float kInterval = 15.f;
constexpr const char* kScheduleKey = "showThunder";
constexpr float kBoltHold = 0.15f;
constexpr float kBoltFade = 0.18f;
constexpr float kFlashFade = 0.25f;

}  // namespace

ThunderLayer* ThunderLayer::create() {
    return engine::createAutoreleased(new ThunderLayer(), [](ThunderLayer* layer) { return layer->init(); });
}

bool ThunderLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    setSprites();
    return true;
}

void ThunderLayer::setSprites() {
    if (engine::Sprite* lightning = engine::Sprite::createWithSpriteFrameName(kLightningFrame)) {
        lightning->setPosition(center);
        // A bolt always spans the screen from top to bottom, however tall the screen.
        const float height = lightning->getBoundingBox().size.height;
        if (height > 0.f && height < size.height) {
            lightning->setScale(size.height / height);
        }
        lightning->setOpacity(0);
        addChild(lightning, kTagLightning, kTagLightning);
    }
    if (engine::LayerColor* flash =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height)) {
        flash->setOpacity(0);
        addChild(flash, kTagFlash, kTagFlash);
    }
}

void ThunderLayer::onEnter() {
    Layer::onEnter();
    schedule([this](float dt) { showThunder(dt); }, kInterval, kScheduleKey);
}

void ThunderLayer::showThunder(float dt) {
    (void)dt;
    if (engine::Node* lightning = getChildByTag(kTagLightning)) {
        lightning->setOpacity(255);
        lightning->runAction(engine::Sequence::create(engine::DelayTime::create(kBoltHold),
                                                      engine::FadeOut::create(kBoltFade)));
    }
    if (engine::Node* flash = getChildByTag(kTagFlash)) {
        flash->setOpacity(255);
        flash->runAction(engine::FadeOut::create(kFlashFade));
    }
}
