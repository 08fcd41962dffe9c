// The bubbles of the deep-sea world: rising, swaying about their path and pulsing.
#pragma once

#include "Game/Layers/WeatherSprites.h"
#include "engine/Types.h"

class BubbleLayer : public WeatherLayer<BubbleLayer> {
public:
    void createSprite(float x, float y);

private:
    friend class WeatherLayer<BubbleLayer>;
    static const WeatherStream kStream;

    BubbleLayer() = default;
    engine::Vec2 motion(float dt) const;
};
