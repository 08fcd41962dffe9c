// The snow of the snow world: flakes falling slowly and drifting left.
#pragma once

#include "Game/Layers/WeatherSprites.h"
#include "engine/Types.h"

class SnowLayer : public WeatherLayer<SnowLayer> {
public:
    void createSprite(float x, float y);

private:
    friend class WeatherLayer<SnowLayer>;
    static const WeatherStream kStream;

    SnowLayer() = default;
    engine::Vec2 motion(float dt) const;
};
