// Colour utilities of the skins: HSV conversion, the darkened pressed colour and the looping rainbow tint.
#pragma once

#include "engine/Types.h"

namespace engine {
class Action;
}

class SkinFunction {
public:
    SkinFunction() = delete;

    // Hue in degrees (0-360), saturation and value in percent; a hue above 360 is black.
    static engine::Color3B createColorWithHSV(int hue, int saturation, int value);
    static engine::Color3B createDarkColor(const engine::Color3B& color);
    // A new action that tints its node through twelve rainbow colours forever, 0.1 s each.
    static engine::Action* createRainbowAnimation();
};
