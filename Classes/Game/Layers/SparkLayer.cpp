#include "Game/Layers/SparkLayer.h"

#include <cmath>
#include <new>

#include "App/CommonFunction.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = "main_bg_snow.png";
constexpr engine::Color3B kTint{254, 211, 0};
constexpr float kRiseSpeed = 300.f;
constexpr int kColumns = 8;
constexpr float kChance = 0.25f;
constexpr float kSpawnInterval = 0.5f;
constexpr float kSpawnY = -20.f;
constexpr float kRowGap = 150.f;

}  // namespace

SparkLayer* SparkLayer::create() {
    return engine::createAutoreleased(new (std::nothrow) SparkLayer(),
                                      [](SparkLayer* layer) { return layer->init(); });
}

bool SparkLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    setFirstSprites();
    return true;
}

void SparkLayer::setFirstSprites() {
    const int rows = static_cast<int>(std::floor(size.height / kRowGap));
    for (int i = 0; i < rows; ++i) {
        const float y = (static_cast<float>(i) + 0.5f) * kRowGap;
        for (int j = 0; j < kColumns; ++j) {
            if (weatherChance(kChance)) {
                createSprite(size.width / kColumns * (static_cast<float>(j) + 0.5f), y);
            }
        }
    }
}

void SparkLayer::addSprites() {
    for (int j = 0; j < kColumns; ++j) {
        if (weatherChance(kChance)) {
            createSprite(size.width / kColumns * (static_cast<float>(j) + 0.5f), kSpawnY);
        }
    }
}

void SparkLayer::createSprite(float x, float y) {
    engine::Sprite* spark = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!spark) {
        return;
    }
    spark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    spark->setColor(kTint);
    spark->setScale(static_cast<float>(CommonFunction::getRandInt(40, 70)) * 0.01f);
    const engine::Vec2 jitter = weatherJitter(spark->getBoundingBox());
    spark->setPosition(x + jitter.x, y + jitter.y);
    addChild(spark);
    sprites.push(spark);

    // Each spark drifts steadily left or right, up to 5 % of the width each 1.0 to 1.2 s.
    const int reach = CommonFunction::getRandInt(0, 10);
    const int pace = CommonFunction::getRandInt(0, 20);
    const float dx = -0.1f * size.width * (0.1f * static_cast<float>(reach) - 0.5f);
    spark->runAction(engine::RepeatForever::create(
        engine::MoveBy::create(1.f + 0.01f * static_cast<float>(pace), engine::Vec2(dx, 0.f))));
}

void SparkLayer::update(float dt) {
    if (!sprites.empty()) {
        sprites.moveAll(engine::Vec2(0.f, kRiseSpeed * dt));
        if (sprites.oldest()->getBoundingBox().getMinY() > size.height) {
            sprites.removeOldest();
        }
    }
    spawnTimer += dt;
    if (spawnTimer >= kSpawnInterval) {
        spawnTimer = 0.f;
        addSprites();
    }
}
