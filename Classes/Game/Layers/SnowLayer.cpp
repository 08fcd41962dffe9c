#include "Game/Layers/SnowLayer.h"

#include <cmath>
#include <new>

#include "App/CommonFunction.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = "main_bg_snow.png";
constexpr float kFallSpeed = 100.f;
constexpr int kColumns = 8;
constexpr float kChance = 0.35f;
constexpr float kSpawnInterval = 0.4f;
constexpr float kSpawnAbove = 10.f;
constexpr float kRowGap = 40.f;

}  // namespace

SnowLayer* SnowLayer::create() {
    return engine::createAutoreleased(new (std::nothrow) SnowLayer(),
                                      [](SnowLayer* layer) { return layer->init(); });
}

bool SnowLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    setFirstSprites();
    return true;
}

void SnowLayer::setFirstSprites() {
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

void SnowLayer::addSprites() {
    for (int j = 0; j < kColumns; ++j) {
        if (weatherChance(kChance)) {
            createSprite(size.width / kColumns * (static_cast<float>(j) + 0.5f), size.height + kSpawnAbove);
        }
    }
}

void SnowLayer::createSprite(float x, float y) {
    engine::Sprite* flake = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!flake) {
        return;
    }
    flake->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    flake->setOpacity(static_cast<uint8_t>(CommonFunction::getRandInt(153, 255)));
    flake->setScale(static_cast<float>(CommonFunction::getRandInt(60, 100)) * 0.01f);
    const engine::Vec2 jitter = weatherJitter(flake->getBoundingBox());
    flake->setPosition(x + jitter.x, y + jitter.y);
    addChild(flake);
    sprites.push(flake);

    // Every flake drifts left by 5 % to 10 % of the width each 1.0 to 1.2 s, so the fall looks windblown.
    const int reach = CommonFunction::getRandInt(0, 5);
    const int pace = CommonFunction::getRandInt(0, 20);
    const float dx = -0.1f * size.width * (0.5f + 0.1f * static_cast<float>(reach));
    flake->runAction(engine::RepeatForever::create(
        engine::MoveBy::create(1.f + 0.01f * static_cast<float>(pace), engine::Vec2(dx, 0.f))));
}

void SnowLayer::update(float dt) {
    if (!sprites.empty()) {
        sprites.moveAll(engine::Vec2(0.f, -kFallSpeed * dt));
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
