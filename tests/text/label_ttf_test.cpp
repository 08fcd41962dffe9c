// TrueType labels: their size, line breaking, alignment in a box and when they render again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/platform/NullRenderer.h"
#include "tests/support/Paths.h"

namespace {

using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

// Both fonts are read from fixed system paths, so these tests need them installed. The Latin one
// serves where widths and spaces matter, the Japanese one where the text has kana or kanji.
const std::string kLatin = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kJapanese = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The rectangle of pixels with any coverage, in texture pixels (y down).
SDL_Rect inkBounds(const SDL_Surface& surface) {
    // The maxima start at -1, which no pixel can produce, so a negative maxX after the scan means
    // that nothing was drawn.
    int minX = surface.w, minY = surface.h, maxX = -1, maxY = -1;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            // Looks at the fourth byte of each pixel, the alpha in RGBA byte order. A surface with
            // another layout would need another offset.
            if (row[x * 4 + 3] == 0)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return SDL_Rect{0, 0, 0, 0};
    // Both ends are inclusive, hence the + 1: ink in columns 3 to 7 gives x = 3 and a width of 5.
    return SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Sets the content scale to 2 after resetting the Director, so a point is two texture pixels
// unless a test sets another scale. The final reset keeps that scale from reaching other suites.
class LabelTTF : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::setLogFile(dir.file("log.txt"));
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setContentScaleFactor(2.f);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }
    std::string logText() const {
        std::ifstream in(dir.file("log.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    testing_support::TempDir dir;
};

TEST_F(LabelTTF, ContentSizeGrowsWithTheText) {
    Label* label = Label::createWithTTF("1", kLatin, 20);
    ASSERT_NE(label, nullptr);
    float lastWidth = 0.f;
    // The first row sets the text the label already has, so it only checks that the width is above
    // zero. Each later row must be wider than the one before.
    for (const char* text : {"1", "12", "123", "1234"}) {
        label->setString(text);
        EXPECT_GT(label->getContentSize().width, lastWidth) << text;
        lastWidth = label->getContentSize().width;
    }
    // Taken while the label holds the single line "1234", and used as the unit for the heights of
    // the longer texts below.
    const float oneLine = label->getContentSize().height;
    EXPECT_GT(oneLine, 20.f * 0.9f);
    label->setString("12\n34");
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * oneLine);
    label->setString("12\n\n34");  // an empty line still takes its height
    EXPECT_FLOAT_EQ(label->getContentSize().height, 3 * oneLine);
}

TEST_F(LabelTTF, SizeIsInPointsWhateverTheContentScale) {
    Label* sharp = Label::createWithTTF("Quill", kLatin, 24);
    ASSERT_NE(sharp, nullptr);
    ASSERT_NE(sharp->getTexture(), nullptr);
    // The content size is in points and the texture in pixels, so at scale 2 the picture is twice
    // as wide, give or take a pixel of rounding.
    EXPECT_NEAR(float(sharp->getTexture()->getPixelsWide()), sharp->getContentSize().width * 2, 1.f);
    engine::Director::getInstance()->setContentScaleFactor(1.f);
    Label* coarse = Label::createWithTTF("Quill", kLatin, 24);
    ASSERT_NE(coarse, nullptr);
    // The same text at 24 and at 48 pixels does not scale exactly, because glyph widths are fitted
    // to whole pixels. Hence the tolerance of two points.
    EXPECT_NEAR(coarse->getContentSize().width, sharp->getContentSize().width, 2.f);
    EXPECT_NEAR(float(coarse->getTexture()->getPixelsWide()), coarse->getContentSize().width, 1.f);
}

TEST_F(LabelTTF, RendersAgainOnlyWhenTheTextChanges) {
    Label* label = Label::createWithTTF("best 0", kLatin, 27);
    ASSERT_NE(label, nullptr);
    engine::Texture2D* first = label->getTexture();
    ASSERT_NE(first, nullptr);
    first->retain();  // keeps the address from being reused by the next picture
    // The same text again, then both colours and the opacity: these tint the finished picture at
    // draw time, so none may cost a new render. The visit below would bring out a render put off
    // until drawing.
    label->setString("best 0");
    label->setTextColor(engine::Color4B(0, 0, 0, 255));
    label->setColor(engine::Color3B::BLACK);
    label->setOpacity(100);
    engine::NullRenderer renderer;
    renderer.beginFrame(Size(320, 480), engine::Color4B());
    label->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    renderer.endFrame();
    EXPECT_EQ(label->getTexture(), first);
    // The whole text is one picture, so it takes one batch however many letters it has.
    EXPECT_EQ(renderer.getBatchCount(), 1);
    label->setString("best 12");
    EXPECT_NE(label->getTexture(), first);
    // Pairs with the retain above. The checks in between are EXPECTs and not ASSERTs, so a failed
    // one still lets the test reach this release.
    first->release();
}

TEST_F(LabelTTF, ASwitchOfContentScaleRendersAtTheNewScale) {
    engine::Director::getInstance()->setContentScaleFactor(1.f);
    Label* label = Label::createWithTTF("Lv2", kJapanese, 12);
    ASSERT_NE(label, nullptr);
    const int before = label->getTexture()->getPixelsWide();
    engine::Director::getInstance()->setContentScaleFactor(2.f);
    engine::NullRenderer renderer;
    renderer.beginFrame(Size(320, 480), engine::Color4B());
    // Nobody tells the label about the new scale. By the end of this visit it must have rendered
    // again on its own.
    label->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    // Twice the old width, with two pixels allowed because glyph widths are rounded anew at the
    // larger size.
    EXPECT_NEAR(label->getTexture()->getPixelsWide(), 2 * before, 2);
}

TEST_F(LabelTTF, EmptyTextHasNoPictureAndNoSize) {
    Label* label = Label::createWithTTF("", kJapanese, 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    engine::NullRenderer renderer;
    renderer.beginFrame(Size(320, 480), engine::Color4B());
    // A label without a texture can still be visited as part of a scene. It must simply add no
    // triangles.
    label->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    EXPECT_EQ(renderer.getTriangleCount(), 0);
    label->setString("x");
    EXPECT_NE(label->getTexture(), nullptr);
    // Going back to empty must drop the picture, or the old text would stay on screen.
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTTF, DimensionsFixTheBoxAndWrapLongLines) {
    Label* single = Label::createWithTTF("aaa", kLatin, 20);
    // A height of 0 leaves the box free to grow downwards while the width stays fixed at 60
    // points.
    Label* wrapped = Label::createWithTTF("aaa bbb ccc ddd eee", kLatin, 20, Size(60, 0));
    ASSERT_NE(single, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getContentSize().width, 60.f);
    const float lines = wrapped->getContentSize().height / single->getContentSize().height;
    // The height must be a whole number of lines. Only a minimum of three is asked for, so the
    // test does not depend on exactly where the words break.
    EXPECT_FLOAT_EQ(lines, std::round(lines));
    EXPECT_GE(lines, 3.f);
    // Japanese has no spaces: it breaks between letters.
    Label* japanese = Label::createWithTTF("ステージクリアまであと三回です", kJapanese, 20, Size(100, 0));
    ASSERT_NE(japanese, nullptr);
    // Fifteen letters of about 20 points need some 300 points, so at least three lines of 100. The
    // single line measured above is in the Latin font, whose line height may differ, hence 2.5 and
    // not 3.
    EXPECT_GE(japanese->getContentSize().height, 2.5f * single->getContentSize().height);
    Label* boxed = Label::createWithTTF("x", kLatin, 20, Size(150, 90));
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getContentSize(), Size(150, 90));
}

TEST_F(LabelTTF, TextIsAlignedInItsBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float xShare;  // share of the free width left of the ink
        float yShare;  // share of the free height above it
    };
    // Every horizontal and every vertical value occurs at least once, but not every pairing.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.f, 0.f},
        {TextHAlignment::CENTER, TextVAlignment::TOP, 0.5f, 0.f},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, 1.f, 0.f},
        {TextHAlignment::LEFT, TextVAlignment::CENTER, 0.f, 0.5f},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.h) << "/" << int(c.v));
        Label* label = Label::createWithTTF("HH", kLatin, 24, Size(200, 100), c.h, c.v);
        ASSERT_NE(label, nullptr);
        const SDL_Surface& pixels = *label->getTexture()->getSurface();
        // The picture covers the whole box, empty parts included: 200 x 100 points at scale 2.
        // Only because of this does the place of the ink inside it show the alignment.
        ASSERT_EQ(pixels.w, 400);
        ASSERT_EQ(pixels.h, 200);
        const SDL_Rect ink = inkBounds(pixels);
        ASSERT_GT(ink.w, 0);
        // The free space is what the ink leaves over. With ink 60 pixels wide, 340 of the 400 are
        // free, so centred text should start near 170 and right-aligned text near 340.
        const float freeX = float(pixels.w - ink.w), freeY = float(pixels.h - ink.h);
        // Side bearings and the space above capitals and below the base line keep it from exact.
        EXPECT_NEAR(float(ink.x), c.xShare * freeX, 8.f);
        EXPECT_NEAR(float(ink.y), c.yShare * freeY, 24.f);
    }
}

TEST_F(LabelTTF, LinesOfAMultiLineLabelAlignAgainstEachOther) {
    Label* label = Label::createWithTTF("HHHHHH\nHH", kLatin, 24, Size(0, 0), TextHAlignment::RIGHT);
    ASSERT_NE(label, nullptr);
    const SDL_Surface& pixels = *label->getTexture()->getSurface();
    // The short second line ends where the long one does.
    SDL_Surface bottomHalf = pixels;
    // The struct copy shares the pixel memory of the label's picture and is only a view of its
    // lower half, moved down by whole rows. It owns nothing and must not be freed.
    bottomHalf.pixels = static_cast<uint8_t*>(pixels.pixels) + (pixels.h / 2) * pixels.pitch;
    bottomHalf.h = pixels.h / 2;
    // The first rectangle spans both lines, so its right edge is that of the long one.
    const SDL_Rect top = inkBounds(pixels), bottom = inkBounds(bottomHalf);
    EXPECT_NEAR(bottom.x + bottom.w, top.x + top.w, 2);
    // Two of six equal letters take about a third of the width, so aligned right they start near
    // two thirds. Aligned left they would start near 0.
    EXPECT_GT(bottom.x, pixels.w / 2);
}

TEST_F(LabelTTF, MissingFontGivesNothingAndALogLine) {
    EXPECT_EQ(Label::createWithTTF("hello", dir.file("no_such_font.ttf"), 24), nullptr);
    EXPECT_NE(logText().find("Label: font not found: " + dir.file("no_such_font.ttf")), std::string::npos);
    const std::string notAFont = dir.file("broken.ttf");
    // This file exists but holds no font, so it gets past the search for the file and fails on
    // opening, which has its own log message.
    std::ofstream(notAFont) << "not a font";
    EXPECT_EQ(Label::createWithTTF("hello", notAFont, 24), nullptr);
    EXPECT_NE(logText().find("Label: cannot open font " + notAFont), std::string::npos);
    // A font size of zero is refused as well, even though the font file is good.
    EXPECT_EQ(Label::createWithTTF("hello", kLatin, 0), nullptr);
}

TEST_F(LabelTTF, DumpHoldsTheTextAndTheAnchorIsTheMiddle) {
    Label* label = Label::createWithTTF("目指せ \"ベスト\"\n12", kJapanese, 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    engine::DumpFields fields;
    label->addDumpFields(fields);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].first, "text");
    // Quotes and line breaks in the text are escaped, so the dumped value stays on one line and
    // its end can be told from a quote inside it. The Japanese letters pass through unchanged.
    EXPECT_EQ(fields[0].second, "\"目指せ \\\"ベスト\\\"\\n12\"");
}

}  // namespace
