// The live sprites of one weather stream, oldest first. The list holds a reference to each sprite, so an
// entry stays valid whatever its parent does; only the oldest is ever taken off.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class WeatherSprites {
public:
    WeatherSprites();
    ~WeatherSprites();
    WeatherSprites(const WeatherSprites&) = delete;
    WeatherSprites& operator=(const WeatherSprites&) = delete;

    void push(engine::Sprite* sprite);
    // The stream's common motion, applied to every live sprite.
    void moveAll(const engine::Vec2& delta);
    // Off the list and out of its parent, with clean-up.
    void removeOldest();

    engine::Sprite* oldest() const { return sprites_.front(); }
    bool empty() const { return sprites_.empty(); }
    size_t size() const { return sprites_.size(); }
    const std::vector<engine::Sprite*>& all() const { return sprites_; }

private:
    // A vector rather than a deque: once it has grown to the stream's peak it never allocates again.
    std::vector<engine::Sprite*> sprites_;
};

// The scatter of a new sprite about its grid point, from its box after scaling: up to a box width and
// height either way.
engine::Vec2 weatherJitter(const engine::Rect& box);

// A stream's spawn draw: true with chance p, from a uniform 32-bit draw taken modulo 100.
bool weatherChance(float p);
