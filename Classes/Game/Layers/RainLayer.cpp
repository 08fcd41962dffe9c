#include "Game/Layers/RainLayer.h"

#include <cmath>

#include "App/CommonFunction.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = "main_bg_rain.png";
constexpr float kSpeed = 500.f;
constexpr float kDirection = 4.3633232f;  // 250°: 20° off straight down, towards the left
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kTilt = 20.f;  // degrees, clockwise, so each streak lies along its fall

float angleDegrees(const engine::Vec2& v) {
    return std::atan2(v.y, v.x) * kDegreesPerRadian;
}

}  // namespace

const WeatherStream RainLayer::kStream{
    16,     // columns
    0.4f,   // chance
    125.f,  // row gap
    0.25f,  // spawn interval
    60.f,   // spawn margin, above the top
    true,   // falls
};

void RainLayer::prepare() {
    engine::Vec2 direction(1.f, 0.f);
    engine::log("Rain velocity angle : %f", angleDegrees(direction));
    const float c = std::cos(kDirection);
    const float s = std::sin(kDirection);
    direction = engine::Vec2(direction.x * c - direction.y * s, direction.x * s + direction.y * c);
    engine::log("Rain velocity angle : %f", angleDegrees(direction));
    velocity = direction * kSpeed;
    engine::log("Rain velocity : (%f, %f)", velocity.x, velocity.y);
    engine::log("Rain velocity angle : %f", angleDegrees(velocity));
}

void RainLayer::createSprite(float x, float y) {
    engine::Sprite* drop = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!drop) {
        return;
    }
    drop->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    drop->setOpacity(static_cast<uint8_t>(CommonFunction::getRandInt(153, 204)));
    drop->setScaleY(static_cast<float>(CommonFunction::getRandInt(50, 100)) * 0.01f);
    drop->setRotation(kTilt);

    // A wide sideways scatter hides the columns; a small vertical one breaks up the rows.
    const engine::Rect box = drop->getBoundingBox();
    const double dx = weatherSpread(box.size.width, 10.0);
    const double dy = weatherSpread(box.size.height, 0.5);
    sprites.add(this, drop, engine::Vec2(static_cast<float>(x + dx), static_cast<float>(y + dy)));
}
