/*
 * Keeps the screen's own size within the supported shapes, else rounds one side down to the
 * nearest limit.
 */
#include "app/PortraitFrame.h"

#include <cmath>

namespace app {

engine::Size portraitFrame(float widthPixels, float heightPixels) {
    // The negated test also sends NaN to the fallback.
    if (!(widthPixels >= 1.f && heightPixels >= 1.f))
        return engine::Size(640.f, 960.f);
    const float shape = heightPixels / widthPixels;
    // Too wide: 1920 by 1080 becomes 720 by 1080.
    if (shape < kSquarestPortrait)
        return engine::Size(std::floor(heightPixels / kSquarestPortrait), heightPixels);
    if (shape > kTallestPortrait)
        return engine::Size(widthPixels, std::floor(widthPixels * kTallestPortrait));
    return engine::Size(widthPixels, heightPixels);
}

}  // namespace app
