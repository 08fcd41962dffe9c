/*
 * Moves the sprites of one weather stream, retires them in the order they were added, and supplies
 * the random draws and the timer that the row templates and layers spawn with. New sprites go to
 * the back of the list, and advance looks only at the front, so the list has to stay in order of
 * age.
 */
#include "Game/Layers/WeatherSprites.h"

#include "App/CommonFunction.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {
// More than any stream keeps alive at once, so a stream settles without reallocating.
constexpr size_t kReserved = 128;
}  // namespace

WeatherSprites::WeatherSprites() {
    sprites_.reserve(kReserved);
}

void WeatherSprites::add(engine::Node* layer, engine::Sprite* sprite, const engine::Vec2& position) {
    sprite->setPosition(position);
    layer->addChild(sprite);
    sprites_.push_back(sprite);
}

void WeatherSprites::removeOldest() {
    if (sprites_.empty()) {
        return;
    }
    // This reference keeps the sprite alive between leaving the list and leaving its parent.
    const engine::RefPtr<engine::Sprite> sprite = std::move(sprites_.front());
    sprites_.erase(sprites_.begin());
    sprite->removeFromParentAndCleanup(true);
}

void WeatherSprites::advance(const WeatherStream& stream, const engine::Vec2& delta,
                             const engine::Size& screen) {
    if (sprites_.empty()) {
        return;
    }
    for (engine::Sprite* sprite : sprites_) {
        sprite->setPosition(sprite->getPosition() + delta);
    }
    const engine::Rect box = sprites_.front()->getBoundingBox();
    // At most one sprite goes per call; when a whole row has passed the edge, its sprites are
    // taken off over the following frames.
    if (stream.falls ? box.getMaxY() < 0.f : box.getMinY() > screen.height) {
        removeOldest();
    }
}

bool weatherChance(float p) {
    // The draw runs from 0 to 0.99 and the test is strict, so p = 0 never passes and p = 1 always
    // does; p = 0.5 passes for draws 0 to 49.
    return static_cast<float>(engine::random32() % 100) * 0.01f < p;
}

bool weatherSpawnDue(float& timer, float dt, float interval) {
    timer += dt;
    if (timer >= interval) {
        // Time past the interval is dropped, not carried over, and a long frame still brings one
        // row: at interval 0.5, a timer of 0.59 goes back to 0.
        timer = 0.f;
        return true;
    }
    return false;
}

double weatherSpread(double length, double spread) {
    // Length 10 and spread 2 give a reach of 20, and taking 10 off the draw centres it on 0.
    const int reach = static_cast<int>(std::floor(spread * std::floor(length)));
    return CommonFunction::getRandInt(0, reach) - 0.5 * spread * length;
}

engine::Vec2 weatherJitter(const engine::Rect& box) {
    // Two statements: the width's draw comes first.
    const double dx = weatherSpread(box.size.width, 2.0);
    const double dy = weatherSpread(box.size.height, 2.0);
    return engine::Vec2(static_cast<float>(dx), static_cast<float>(dy));
}
