// How lines of a label sit in its box.
#pragma once

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// 0 for the left (top) edge, 0.5 for the middle, 1 for the right (bottom) edge.
constexpr float alignmentFactor(TextHAlignment h) {
    return h == TextHAlignment::LEFT ? 0.f : h == TextHAlignment::CENTER ? 0.5f : 1.f;
}
constexpr float alignmentFactor(TextVAlignment v) {
    return v == TextVAlignment::TOP ? 0.f : v == TextVAlignment::CENTER ? 0.5f : 1.f;
}

}  // namespace engine
