/*
 * Turns hue, saturation and value into byte colours, darkens a colour, and chains twelve converted
 * hues into an endless tint. It keeps no state, so calls may come in any order.
 */
#include "Game/Layers/SkinFunction.h"

#include <vector>

#include "engine/ActionInterval.h"

using engine::Color3B;

namespace {

// Conversions back to integers truncate toward zero; the channels keep their low 8 bits.
uint8_t low8(int v) {
    return static_cast<uint8_t>(v & 0xff);
}

}  // namespace

Color3B SkinFunction::createColorWithHSV(int hue, int saturation, int value) {
    const float h = static_cast<float>(hue);
    const int max = static_cast<int>(static_cast<float>(value) * 2.55f);
    const int min =
        static_cast<int>((1.0f - static_cast<float>(saturation) / 100.0f) * static_cast<float>(max));
    // Gives the one channel that moves between min and max within a 60 degree sector. Hue 90,
    // saturation 100, value 50 has max 127 and min 0, and ramp(30) is 63.5 cut to 63, so the
    // colour is (63, 127, 0).
    const auto ramp = [&](float n) {
        return static_cast<int>(n / 60.0f * static_cast<float>(max - min) + static_cast<float>(min));
    };
    int r = 0, g = 0, b = 0;
    if (h <= 60) {
        r = max, g = ramp(h), b = min;
    } else if (h <= 120) {
        r = ramp(120 - h), g = max, b = min;
    } else if (h <= 180) {
        r = min, g = max, b = ramp(h - 120);
    } else if (h <= 240) {
        r = min, g = ramp(240 - h), b = max;
    } else if (h <= 300) {
        r = ramp(h - 240), g = min, b = max;
    } else if (h <= 360) {
        r = max, g = min, b = ramp(360 - h);
    }
    return {low8(r), low8(g), low8(b)};
}

Color3B SkinFunction::createDarkColor(const Color3B& color) {
    // Stops at 0 instead of wrapping round the byte: 230 becomes 180, 30 becomes 0.
    const auto darken = [](uint8_t c) { return static_cast<uint8_t>(c > 50 ? c - 50 : 0); };
    return {darken(color.r), darken(color.g), darken(color.b)};
}

engine::Action* SkinFunction::createRainbowAnimation() {
    constexpr int kSteps = 12;
    constexpr float kStepSeconds = 0.1f;
    std::vector<engine::FiniteTimeAction*> tints;
    tints.reserve(kSteps);
    for (int k = 0; k < kSteps; ++k) {
        // Hues run from 0 to 330; 360 is the same red as 0 and would hold it for two steps.
        const Color3B c = createColorWithHSV(30 * k, 100, 100);
        tints.push_back(engine::TintTo::create(kStepSeconds, c.r, c.g, c.b));
    }
    return engine::RepeatForever::create(engine::Sequence::create(tints));
}
