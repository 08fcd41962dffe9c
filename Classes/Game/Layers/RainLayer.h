// The rain of the storm world: drops slanting down to the left, a row of them every quarter second.
#pragma once

#include <vector>

#include "Game/Layers/WeatherSprites.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class RainLayer : public engine::Layer {
public:
    static RainLayer* create();
    bool init() override;
    // Called by the front layer once a frame; the layer does not schedule itself.
    void update(float dt) override;

    void setFirstSprites();
    void addSprites();
    void createSprite(float x, float y);

    // Points per second, shared by every drop.
    const engine::Vec2& getVelocity() const { return velocity; }
    // Oldest first.
    const std::vector<engine::Sprite*>& getSprites() const { return sprites.all(); }

protected:
    RainLayer() = default;

    engine::Size size;
    engine::Point center;
    float spawnTimer = 0.f;
    engine::Vec2 velocity;
    WeatherSprites sprites;
};
