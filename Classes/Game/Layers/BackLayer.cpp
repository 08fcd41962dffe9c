#include "Game/Layers/BackLayer.h"

#include <new>

#include "Game/Layers/SkinTable.h"
#include "Game/Layers/ThunderLayer.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kShadeFrame = "main_bg_gradation.png";
constexpr const char* kHorrorFrame = "main_bg_horror.png";
constexpr int kLastSkin = 6;
constexpr int kThunderSkin = 3;
constexpr int kHorrorSkin = 5;
constexpr int kChromaSkin = 6;
constexpr float kHorrorFadeIn = 50.f;
constexpr float kChromaStep = 20.f;

// Three tints of one chroma step each, towards the entries a, b, c of `colors`, for ever.
engine::Action* chromaCycle(const std::array<engine::Color3B, 3>& colors, size_t a, size_t b, size_t c) {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::TintTo::create(kChromaStep, colors[a]), engine::TintTo::create(kChromaStep, colors[b]),
        engine::TintTo::create(kChromaStep, colors[c])));
}

}  // namespace

BackLayer* BackLayer::create(int skin, bool invertGround) {
    return engine::createAutoreleased(new BackLayer(),
                                      [&](BackLayer* layer) { return layer->init(skin, invertGround); });
}

bool BackLayer::init(int skinIndex, bool invert) {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    skin = skinIndex;
    invertGround = invert;
    setParts();
    return true;
}

void BackLayer::setParts() {
    const SkinTable::Skin& row = SkinTable::skin(skin);

    if (engine::LayerColor* ground =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height)) {
        ground->setColor(invertGround ? row.mainColor : row.subColor);
        addChild(ground, kTagGround, kTagGround);
    } else {
        engine::log("BackLayer: no ground");
    }

    if (engine::Sprite* top = engine::Sprite::createWithSpriteFrameName(kShadeFrame)) {
        top->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        top->setPosition(size.width * 0.5f, size.height);
        addChild(top, kTagTopShade, kTagTopShade);
        top->setColor(row.topShadeColor);
        top->setOpacity(static_cast<uint8_t>(row.topShadeOpacity));
    }

    if (engine::Sprite* bottom = engine::Sprite::createWithSpriteFrameName(kShadeFrame)) {
        bottom->setFlippedY(true);
        bottom->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        bottom->setPosition(size.width * 0.5f, 0.f);
        addChild(bottom, kTagBottomShade, kTagBottomShade);
        bottom->setColor(row.bottomShadeColor);
        bottom->setOpacity(static_cast<uint8_t>(row.bottomShadeOpacity));
    }
}

void BackLayer::replaceSkin(int skinIndex) {
    if (skinIndex > kLastSkin) {
        return;
    }
    skin = skinIndex;
    changeColor();
}

void BackLayer::changeColor() {
    const SkinTable::Skin& row = SkinTable::skin(skin);

    if (engine::Node* ground = getChildByTag(kTagGround)) {
        ground->setColor(invertGround ? row.mainColor : row.subColor);
        ground->stopAllActions();
        if (skin == kChromaSkin) {
            ground->runAction(chromaCycle(SkinTable::kChromaSubColors, 1, 2, 0));
        }
    }

    if (getChildByTag(kTagEffect)) {
        removeChildByTag(kTagEffect, true);
    }
    if (skin == kThunderSkin) {
        if (ThunderLayer* thunder = ThunderLayer::create()) {
            addChild(thunder, kTagEffect, kTagEffect);
        }
    } else if (skin == kHorrorSkin) {
        if (engine::Sprite* horror = engine::Sprite::createWithSpriteFrameName(kHorrorFrame)) {
            horror->setPosition(center);
            horror->setOpacity(0);
            addChild(horror, kTagEffect, kTagEffect);
            horror->runAction(engine::FadeIn::create(kHorrorFadeIn));
        }
    }

    // The stage with its own roads keeps the shades as they were made.
    if (invertGround) {
        return;
    }

    // The two shades run the same cycle one step apart.
    if (engine::Node* top = getChildByTag(kTagTopShade)) {
        top->setColor(row.topShadeColor);
        top->setOpacity(static_cast<uint8_t>(row.topShadeOpacity));
        top->stopAllActions();
        if (skin == kChromaSkin) {
            top->runAction(chromaCycle(SkinTable::kChromaShadeColors, 1, 2, 0));
        }
    }
    if (engine::Node* bottom = getChildByTag(kTagBottomShade)) {
        bottom->setColor(row.bottomShadeColor);
        bottom->setOpacity(static_cast<uint8_t>(row.bottomShadeOpacity));
        bottom->stopAllActions();
        if (skin == kChromaSkin) {
            bottom->runAction(chromaCycle(SkinTable::kChromaShadeColors, 2, 0, 1));
        }
    }
}
