// The rain of the storm world: drops slanting down to the left, a row of them every quarter second.
#pragma once

#include "Game/Layers/WeatherSprites.h"
#include "engine/Types.h"

class RainLayer : public WeatherLayer<RainLayer> {
public:
    void createSprite(float x, float y);

    // Points per second, shared by every drop.
    const engine::Vec2& getVelocity() const { return velocity; }

private:
    friend class WeatherLayer<RainLayer>;
    static const WeatherStream kStream;

    RainLayer() = default;
    // Aims the drops before the first rows.
    void prepare();
    engine::Vec2 motion(float dt) const { return velocity * dt; }

    engine::Vec2 velocity;
};
