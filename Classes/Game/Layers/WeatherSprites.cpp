#include "Game/Layers/WeatherSprites.h"

#include <cmath>

#include "App/CommonFunction.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {
// More than any stream keeps alive at once, so a stream settles without reallocating.
constexpr size_t kReserved = 128;
}  // namespace

WeatherSprites::WeatherSprites() {
    sprites_.reserve(kReserved);
}

WeatherSprites::~WeatherSprites() {
    for (engine::Sprite* sprite : sprites_) {
        sprite->release();
    }
}

void WeatherSprites::push(engine::Sprite* sprite) {
    if (!sprite) {
        return;
    }
    sprite->retain();
    sprites_.push_back(sprite);
}

void WeatherSprites::moveAll(const engine::Vec2& delta) {
    for (engine::Sprite* sprite : sprites_) {
        sprite->setPosition(sprite->getPosition() + delta);
    }
}

void WeatherSprites::removeOldest() {
    if (sprites_.empty()) {
        return;
    }
    engine::Sprite* sprite = sprites_.front();
    sprites_.erase(sprites_.begin());
    sprite->removeFromParentAndCleanup(true);
    sprite->release();
}

bool weatherChance(float p) {
    return static_cast<float>(engine::random32() % 100) * 0.01f < p;
}

engine::Vec2 weatherJitter(const engine::Rect& box) {
    const double w = box.size.width;
    const double h = box.size.height;
    const double dx = CommonFunction::getRandInt(0, 2 * static_cast<int>(std::floor(w))) - w;
    const double dy = CommonFunction::getRandInt(0, 2 * static_cast<int>(std::floor(h))) - h;
    return engine::Vec2(static_cast<float>(dx), static_cast<float>(dy));
}
