#include "Game/Layers/SparkLayer.h"

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = AssetNames::kSnowFrame;
constexpr engine::Color3B kTint{254, 211, 0};
constexpr float kRiseSpeed = 300.f;

}  // namespace

const WeatherStream SparkLayer::kStream{
    8,      // columns
    0.25f,  // chance
    150.f,  // row gap
    0.5f,   // spawn interval
    20.f,   // spawn margin, below the bottom
    false,  // rises
};

void SparkLayer::createSprite(float x, float y) {
    engine::Sprite* spark = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!spark) {
        return;
    }
    spark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spark->setColor(kTint);
    spark->setScale(static_cast<float>(CommonFunction::getRandInt(40, 70)) * 0.01f);
    const engine::Vec2 jitter = weatherJitter(spark->getBoundingBox());
    sprites.add(this, spark, engine::Vec2(x + jitter.x, y + jitter.y));

    // Each spark drifts steadily left or right, up to 5 % of the width each 1.0 to 1.2 s.
    const int reach = CommonFunction::getRandInt(0, 10);
    const int pace = CommonFunction::getRandInt(0, 20);
    const float dx = -0.1f * size.width * (0.1f * static_cast<float>(reach) - 0.5f);
    spark->runAction(engine::RepeatForever::create(
        engine::MoveBy::create(1.f + 0.01f * static_cast<float>(pace), engine::Vec2(dx, 0.f))));
}

engine::Vec2 SparkLayer::motion(float dt) const {
    return engine::Vec2(0.f, kRiseSpeed * dt);
}
