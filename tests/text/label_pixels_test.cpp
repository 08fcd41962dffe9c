// Labels drawn by the software renderer into a 640 x 960 frame (2 pixels per point) and sampled.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/platform/SdlRenderer.h"
#include "tests/support/Paths.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Label;

// A system font at a fixed path. On a machine without it createWithTTF gives null and the tests
// that use it fail at their first assertion.
const std::string kJapanese = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct Rgb {
    uint8_t r, g, b;
};

// Draws into a surface in memory that the tests can read directly, with no window or graphics
// driver. The content scale of 2 matches the frame, 640 pixels for 320 points, so text is rendered
// at the resolution it is shown at.
class LabelPixels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setContentScaleFactor(2.f);
        renderer = engine::SdlRenderer::createSoftware(640, 960);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the helpers can use the
        // renderer without checking it.
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        renderer.reset();
        engine::TextureCache::getInstance()->removeAll();
        engine::Director::getInstance()->reset();
        engine::setLogToStderr(true);
    }

    // beginFrame clears the frame to white, so each call replaces the picture before it and the
    // rows of a table do not mix. The identity transform makes the label's position a plain design
    // point.
    void drawOnWhite(Label* label) {
        renderer->beginFrame(engine::Size(320, 480), Color4B(255, 255, 255, 255));
        label->visit(*renderer, engine::AffineTransform::identity(), 255, Color3B::WHITE);
        renderer->endFrame();
    }
    // The pixel under a design point (y up).
    Rgb at(float x, float y) const {
        SDL_Surface* s = renderer->getSurface();
        // Design y runs up and surface rows run down: point (160, 240) is pixel (320, 479), and y
        // = 0 is the bottom row 959. The caller must keep x in 0 to 320 and y in 0 to 480, upper
        // ends excluded, because nothing is clamped here.
        const int px = int(x * 2), py = 959 - int(y * 2);
        // The pitch is in bytes and the pixels are read as 32-bit values, so a quarter of it is
        // the step from one row to the next.
        const uint32_t pixel = static_cast<const uint32_t*>(s->pixels)[py * (s->pitch / 4) + px];
        Rgb out{};
        SDL_GetRGB(pixel, s->format, &out.r, &out.g, &out.b);
        return out;
    }
    // Pixels in the design rectangle that pass the test.
    template <class Test>
    int count(const engine::Rect& box, Test test) const {
        // Half a point is one pixel, so a box of 10 x 10 points is sampled 20 x 20 = 400 times.
        // The upper edges are excluded, which keeps a box that ends at the frame's edge inside the
        // surface.
        int n = 0;
        for (float y = box.getMinY(); y < box.getMaxY(); y += 0.5f) {
            for (float x = box.getMinX(); x < box.getMaxX(); x += 0.5f)
                n += test(at(x, y)) ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(LabelPixels, JapaneseTextInksItsBoxOnly) {
    Label* label = Label::createWithTTF("動画視聴に失敗しました", kJapanese, 22);
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B::BLACK);
    label->setPosition(160, 240);
    drawOnWhite(label);
    const engine::Rect box = label->getBoundingBox();
    const auto dark = [](Rgb c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    // The threshold below multiplies the area by 4 because a square point holds four samples, then
    // asks for a tenth of them to be dark.
    const int inked = count(box, dark);
    // Eleven letters of 22 points: a good share of the box is ink, and none of it outside.
    EXPECT_GT(inked, int(box.size.width * box.size.height * 4 * 0.1f));
    // This band and the next span the full width below and above the box. They stay a point away
    // from it, so rounding at the box edge does not count as stray ink.
    EXPECT_EQ(count(engine::Rect(0, 0, 320, box.getMinY() - 1), dark), 0);
    EXPECT_EQ(count(engine::Rect(0, box.getMaxY() + 1, 320, 480 - box.getMaxY() - 1), dark), 0);
}

TEST_F(LabelPixels, TextColourNodeColourAndOpacityTintTheGlyphs) {
    struct Case {
        const char* name;
        Color4B textColor;
        Color3B nodeColor;
        uint8_t opacity;
        Rgb darkest;  // the most-covered pixel
        int tolerance;
    };
    // Text colour and node colour multiply per channel: (255, 0, 255) with (255, 255, 0) leaves
    // (255, 0, 0). Black at opacity 128 over white leaves 255 - 128 = 127 in each channel.
    const Case cases[] = {
        {"text colour", Color4B(230, 0, 18, 255), Color3B::WHITE, 255, {230, 0, 18}, 12},
        {"node colour", Color4B(255, 255, 255, 255), Color3B(0, 0, 255), 255, {0, 0, 255}, 12},
        {"both multiply", Color4B(255, 0, 255, 255), Color3B(255, 255, 0), 255, {255, 0, 0}, 12},
        {"half opacity black", Color4B(0, 0, 0, 255), Color3B::WHITE, 128, {127, 127, 127}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Solid squares give a wide area of full coverage, where the sampled colour is the tint
        // itself and not a blend at a glyph's edge.
        Label* label = Label::createWithTTF("■■", kJapanese, 40);
        ASSERT_NE(label, nullptr);
        label->setTextColor(c.textColor);
        label->setColor(c.nodeColor);
        label->setOpacity(c.opacity);
        label->setPosition(160, 240);
        drawOnWhite(label);
        // The middle of the first square is fully covered.
        const engine::Rect box = label->getBoundingBox();
        // Two equal squares share the width, so a quarter of it is the middle of the first one.
        const Rgb middle = at(box.getMinX() + box.size.width * 0.25f, box.getMidY());
        EXPECT_NEAR(middle.r, c.darkest.r, c.tolerance);
        EXPECT_NEAR(middle.g, c.darkest.g, c.tolerance);
        EXPECT_NEAR(middle.b, c.darkest.b, c.tolerance);
    }
}

TEST_F(LabelPixels, BitmapGlyphsShowTheirPageTinted) {
    testing_support::TempDir dir;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(page, nullptr);
    SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 0));
    // The block fills only part of the 32 x 32 page. The rest is transparent, so drawing more than
    // the glyph's rectangle would not change the size of the red area.
    const SDL_Rect block{0, 0, 20, 20};
    SDL_FillRect(page, &block, SDL_MapRGBA(page->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(page, dir.file("block.png").c_str()), 0);
    SDL_FreeSurface(page);
    std::ofstream(dir.file("block.fnt")) << "common lineHeight=20 base=20 scaleW=32 scaleH=32 pages=1\n"
                                            "page id=0 file=\"block.png\"\n"
                                            "char id=35 x=0 y=0 width=20 height=20 xoffset=0 yoffset=0 "
                                            "xadvance=30\n";
    Label* label = Label::createWithBMFont(dir.file("block.fnt"), "##");
    ASSERT_NE(label, nullptr);
    // Labels are anchored at their middle by default. With the anchor at the corner, the position
    // is the bottom-left of the text and the probe points follow from it directly.
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(100, 100);
    label->setColor(Color3B(230, 0, 18));
    drawOnWhite(label);
    // Two 10-point squares 15 points apart, red on white.
    const struct {
        float x, y;
        Rgb color;
    } probes[] = {{105, 105, {230, 0, 18}},
                  {112, 105, {255, 255, 255}},
                  {120, 105, {230, 0, 18}},
                  {99, 105, {255, 255, 255}},
                  {105, 111, {255, 255, 255}}};
    // The squares cover x from 100 to 110 and from 115 to 125, and y from 100 to 110: the advance
    // of 30 pixels is 15 points and the width of 20 is 10. The probes at 112, at 99 and at y = 111
    // fall in the gap, left of the text and above it.
    for (const auto& p : probes) {
        const Rgb got = at(p.x, p.y);
        EXPECT_NEAR(got.r, p.color.r, 3) << p.x << "," << p.y;
        EXPECT_NEAR(got.g, p.color.g, 3) << p.x << "," << p.y;
        EXPECT_NEAR(got.b, p.color.b, 3) << p.x << "," << p.y;
    }
}

}  // namespace
