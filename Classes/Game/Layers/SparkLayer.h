// The sparks of the sun world: small golden flakes rising and drifting sideways.
#pragma once

#include "Game/Layers/WeatherSprites.h"
#include "engine/Types.h"

class SparkLayer : public WeatherLayer<SparkLayer> {
public:
    void createSprite(float x, float y);

private:
    friend class WeatherLayer<SparkLayer>;
    static const WeatherStream kStream;

    SparkLayer() = default;
    engine::Vec2 motion(float dt) const;
};
