#include "Game/Layers/SnowLayer.h"

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = AssetNames::kSnowFrame;
constexpr float kFallSpeed = 100.f;

}  // namespace

const WeatherStream SnowLayer::kStream{
    8,      // columns
    0.35f,  // chance
    40.f,   // row gap
    0.4f,   // spawn interval
    10.f,   // spawn margin, above the top
    true,   // falls
};

void SnowLayer::createSprite(float x, float y) {
    engine::Sprite* flake = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!flake) {
        return;
    }
    flake->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    flake->setOpacity(static_cast<uint8_t>(CommonFunction::getRandInt(153, 255)));
    flake->setScale(static_cast<float>(CommonFunction::getRandInt(60, 100)) * 0.01f);
    const engine::Vec2 jitter = weatherJitter(flake->getBoundingBox());
    sprites.add(this, flake, engine::Vec2(x + jitter.x, y + jitter.y));

    // Every flake drifts left by 5 % to 10 % of the width each 1.0 to 1.2 s, so the fall looks windblown.
    const int reach = CommonFunction::getRandInt(0, 5);
    const int pace = CommonFunction::getRandInt(0, 20);
    const float dx = -0.1f * size.width * (0.5f + 0.1f * static_cast<float>(reach));
    flake->runAction(engine::RepeatForever::create(
        engine::MoveBy::create(1.f + 0.01f * static_cast<float>(pace), engine::Vec2(dx, 0.f))));
}

engine::Vec2 SnowLayer::motion(float dt) const {
    return engine::Vec2(0.f, -kFallSpeed * dt);
}
