// The snow of the snow world: flakes falling slowly and drifting left.
#pragma once

#include <vector>

#include "Game/Layers/WeatherSprites.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class SnowLayer : public engine::Layer {
public:
    static SnowLayer* create();
    bool init() override;
    // Called by the front layer once a frame; the layer does not schedule itself.
    void update(float dt) override;

    void setFirstSprites();
    void addSprites();
    void createSprite(float x, float y);

    // Oldest first.
    const std::vector<engine::Sprite*>& getSprites() const { return sprites.all(); }

protected:
    SnowLayer() = default;

    engine::Size size;
    engine::Point center;
    float spawnTimer = 0.f;
    WeatherSprites sprites;
};
