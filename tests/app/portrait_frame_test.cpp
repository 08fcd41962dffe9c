/*
 * Checks that a screen of any of the listed sizes is given a portrait frame of the expected width
 * and height, with a fixed fallback when the screen has no area.
 */
#include "app/PortraitFrame.h"

#include <gtest/gtest.h>

namespace {

TEST(PortraitFrameTest, EveryScreenGetsAPortraitFrameOfASupportedShapeThatFits) {
    struct Case {
        const char* what;
        float w, h;
        float frameW, frameH;
    };
    // A 1280x720 page keeps height 720 and gets width 720 * 2 / 3 = 480. At 1001x1000 the width
    // would be 666.67, so it becomes 666.
    const Case cases[] = {
        {"a phone at 2x keeps its own pixels", 720, 1480, 720, 1480},
        {"the squarest supported shape", 640, 960, 640, 960},
        {"the tallest supported shape", 400, 900, 400, 900},
        {"a landscape desktop page: as tall, 2:3 wide", 1280, 720, 480, 720},
        {"a square page", 900, 900, 600, 900},
        {"a page taller than any phone: as wide, 9:20.25 tall", 400, 1000, 400, 900},
        {"an odd size rounds down so the frame fits", 1001, 1000, 666, 1000},
        {"no area yet: the desktop window", 0, 0, 640, 960},
        {"no width", 0, 500, 640, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Size frame = app::portraitFrame(c.w, c.h);
        EXPECT_FLOAT_EQ(frame.width, c.frameW);
        EXPECT_FLOAT_EQ(frame.height, c.frameH);
        EXPECT_LE(frame.width, frame.height);
    }
}

}  // namespace
