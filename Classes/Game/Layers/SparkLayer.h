// The sparks of the sun world: small golden flakes rising and drifting sideways.
#pragma once

#include <vector>

#include "Game/Layers/WeatherSprites.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class SparkLayer : public engine::Layer {
public:
    static SparkLayer* create();
    bool init() override;
    // Called by the front layer once a frame; the layer does not schedule itself.
    void update(float dt) override;

    void setFirstSprites();
    void addSprites();
    void createSprite(float x, float y);

    // Oldest first.
    const std::vector<engine::Sprite*>& getSprites() const { return sprites.all(); }

protected:
    SparkLayer() = default;

    engine::Size size;
    engine::Point center;
    float spawnTimer = 0.f;
    WeatherSprites sprites;
};
