#include "Game/Layers/RainLayer.h"

#include <cmath>
#include <new>

#include "App/CommonFunction.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = "main_bg_rain.png";
constexpr float kSpeed = 500.f;
constexpr float kDirection = 4.3633232f;  // 250°: 20° off straight down, towards the left
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kTilt = 20.f;  // degrees, clockwise, so each streak lies along its fall
constexpr int kColumns = 16;
constexpr float kChance = 0.4f;
constexpr float kSpawnInterval = 0.25f;
constexpr float kSpawnAbove = 60.f;
constexpr float kRowGap = 125.f;

float angleDegrees(const engine::Vec2& v) {
    return std::atan2(v.y, v.x) * kDegreesPerRadian;
}

}  // namespace

RainLayer* RainLayer::create() {
    return engine::createAutoreleased(new (std::nothrow) RainLayer(),
                                      [](RainLayer* layer) { return layer->init(); });
}

bool RainLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);

    engine::Vec2 direction(1.f, 0.f);
    engine::log("Rain velocity angle : %f", angleDegrees(direction));
    const float c = std::cos(kDirection);
    const float s = std::sin(kDirection);
    direction = engine::Vec2(direction.x * c - direction.y * s, direction.x * s + direction.y * c);
    engine::log("Rain velocity angle : %f", angleDegrees(direction));
    velocity = direction * kSpeed;
    engine::log("Rain velocity : (%f, %f)", velocity.x, velocity.y);
    engine::log("Rain velocity angle : %f", angleDegrees(velocity));

    setFirstSprites();
    return true;
}

void RainLayer::setFirstSprites() {
    const int rows = static_cast<int>(std::floor(size.height / kRowGap));
    for (int i = 0; i < rows; ++i) {
        const float y = size.height - (static_cast<float>(i) + 0.5f) * kRowGap;
        for (int j = 0; j < kColumns; ++j) {
            if (weatherChance(kChance)) {
                createSprite(size.width / kColumns * (static_cast<float>(j) + 0.5f), y);
            }
        }
    }
}

void RainLayer::addSprites() {
    for (int j = 0; j < kColumns; ++j) {
        if (weatherChance(kChance)) {
            createSprite(size.width / kColumns * (static_cast<float>(j) + 0.5f), size.height + kSpawnAbove);
        }
    }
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
    const double w = box.size.width;
    const double h = box.size.height;
    const double dx = CommonFunction::getRandInt(0, 10 * static_cast<int>(std::floor(w))) - 5.0 * w;
    const double dy =
        CommonFunction::getRandInt(0, static_cast<int>(std::floor(std::floor(h) * 0.5))) - 0.25 * h;
    drop->setPosition(static_cast<float>(x + dx), static_cast<float>(y + dy));
    addChild(drop);
    sprites.push(drop);
}

void RainLayer::update(float dt) {
    if (!sprites.empty()) {
        sprites.moveAll(velocity * dt);
        // Drops leave in the order they came, so the oldest is the only one worth looking at.
        if (sprites.oldest()->getBoundingBox().getMaxY() < 0.f) {
            sprites.removeOldest();
        }
    }
    spawnTimer += dt;
    if (spawnTimer >= kSpawnInterval) {
        spawnTimer = 0.f;
        addSprites();
    }
}
