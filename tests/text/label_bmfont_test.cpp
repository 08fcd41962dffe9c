// Bitmap-font labels built on a tiny font written by the test: glyph placement in points, errors, batching.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/platform/NullRenderer.h"
#include "tests/support/Paths.h"

namespace {

using engine::Label;
using engine::TextHAlignment;
using engine::Vec2;

// Pixels, at 2 per point. '1': 8 x 16 drawn 2 right of the pen and 4 below the line top, advance 12.
// '2': 10 x 16 at (0, 4), advance 12, kerning "12" -2. '/': advance 8. Line height 24.
const char* const kFont =
    "info face=\"Tiny\" size=24\n"
    "common lineHeight=24 base=20 scaleW=64 scaleH=32 pages=1\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=3\n"
    "char id=49 x=0 y=0 width=8 height=16 xoffset=2 yoffset=4 xadvance=12 page=0 chnl=15\n"
    "char id=50 x=10 y=0 width=10 height=16 xoffset=0 yoffset=4 xadvance=12 page=0 chnl=15\n"
    "char id=47 x=22 y=0 width=6 height=20 xoffset=1 yoffset=2 xadvance=8 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=49 second=50 amount=-2\n";

// Each test gets its own folder with a page picture and the font description that names it, so the
// labels go through real file loading. Director, texture cache and log settings are shared by the
// whole process, which is why both ends of a test reset them.
class LabelBMFont : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        engine::setLogFile(dir.file("log.txt"));
        engine::Director::getInstance()->reset();
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(page, nullptr);
        // The page starts as transparent white and gets opaque blocks at the three rectangles
        // below, which are the x, y, width and height of the char lines in kFont. A change to one
        // must be made in the other.
        SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 0));
        const SDL_Rect glyphs[] = {{0, 0, 8, 16}, {10, 0, 10, 16}, {22, 0, 6, 20}};
        for (const SDL_Rect& glyph : glyphs)
            SDL_FillRect(page, &glyph, SDL_MapRGBA(page->format, 255, 255, 255, 255));
        ASSERT_EQ(IMG_SavePNG(page, dir.file("tiny.png").c_str()), 0);
        SDL_FreeSurface(page);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a label opens it.
        std::ofstream(fnt) << kFont;
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        // Cached page pictures would otherwise stay in the process after the test that wrote them
        // has ended.
        engine::TextureCache::getInstance()->removeAll();
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }
    // Reads the whole log from the start on every call, while the engine still has it set as its
    // log file, so a test can look at it between steps.
    std::string logText() const {
        std::ifstream in(dir.file("log.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Bottom-left corner of glyph quad i in node space.
    static Vec2 quadOrigin(const Label& label, size_t i) { return label.getGlyphVertices()[i * 6].position; }

    // Must stay above fnt: members are initialised in the order of declaration, and the
    // initialiser of fnt calls dir.file.
    testing_support::TempDir dir;
    std::string fnt = dir.file("tiny.fnt");
};

TEST_F(LabelBMFont, GlyphsSitAtTheirAdvancesInPoints) {
    Label* label = Label::createWithBMFont(fnt, "12");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getGlyphQuadCount(), 2u);
    EXPECT_EQ(quadOrigin(*label, 0), Vec2(1, 2));     // (24 - 4 - 16) / 2 above the bottom
    EXPECT_EQ(quadOrigin(*label, 1), Vec2(5, 2));     // (12 - 2) / 2: kerning pulls it in
    // Each quad has six vertices, two triangles, with the bottom-left corner at index 0 and the
    // top-right at index 4. Here that corner is at (2 + 8) / 2 = 5 and (24 - 4) / 2 = 10.
    EXPECT_EQ(label->getGlyphVertices()[4].position,  // top right of the first glyph
              Vec2(5, 10));
    // The advances and kerning give (12 - 2 + 12) / 2 = 11 points, and the line height 24 / 2 =
    // 12.
    EXPECT_EQ(label->getContentSize(), engine::Size(11, 12));
    // The first glyph's bottom-left shows the page at (0, 16) pixels of 64 x 32.
    EXPECT_EQ(label->getGlyphVertices()[0].texCoord, Vec2(0.f, 0.5f));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelBMFont, SetStringLaysOutAgain) {
    // A text without a single known glyph still gives a label, only one with no quads.
    Label* label = Label::createWithBMFont(fnt, "0");  // no glyph for '0'
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGlyphQuadCount(), 0u);
    struct Case {
        const char* text;
        size_t quads;
        float width;
    };
    // Widths are half the pixel advances: "/2" is (8 + 12) / 2 = 10, and "12/12" is 11 for each
    // "12" and 4 for the slash. One label goes through all the rows, so quads left over from the
    // row before would show in the count.
    const Case cases[] = {{"1", 1, 6}, {"11", 2, 12}, {"/2", 2, 10}, {"12/12", 5, 11 + 4 + 11}, {"", 0, 0}};
    for (const Case& c : cases) {
        label->setString(c.text);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getGlyphQuadCount(), c.quads) << c.text;
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width) << c.text;
    }
}

TEST_F(LabelBMFont, LinesAlignAndStack) {
    struct Case {
        TextHAlignment align;
        float secondLineX;
    };
    // "11" is 12 points wide, "1" 6: the second line has 6 to spare.
    const Case cases[] = {{TextHAlignment::LEFT, 1}, {TextHAlignment::CENTER, 4}, {TextHAlignment::RIGHT, 7}};
    for (const Case& c : cases) {
        Label* label = Label::createWithBMFont(fnt, "11\n1", c.align);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->getGlyphQuadCount(), 3u);
        EXPECT_EQ(label->getContentSize().height, 24.f);
        // Lines are 12 points high, so the first line's bottom is at 12 and its glyphs sit 2 above
        // that, at 14.
        EXPECT_EQ(quadOrigin(*label, 0), Vec2(1, 14));
        // Quad 2 is the lone "1" of the second line: its own offset of 1 plus none, half or all of
        // the 6 spare points gives 1, 4 or 7.
        EXPECT_EQ(quadOrigin(*label, 2), Vec2(c.secondLineX, 2)) << int(c.align);
    }
    // The wrap width is in points: a "1" takes 6, so two fit in 12 and four make two lines. Read
    // as pixels, 12 would hold one glyph and give four lines.
    Label* wrapped = Label::createWithBMFont(fnt, "1111", TextHAlignment::LEFT, 12);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getContentSize(), engine::Size(12, 24));
}

TEST_F(LabelBMFont, MissingGlyphsAreSkippedWithOneLogLine) {
    Label* label = Label::createWithBMFont(fnt, "1x2x");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGlyphQuadCount(), 2u);
    label->setString("x1");
    // The first character here has no glyph either, and still no second log line may appear: one
    // report has to do for the label, whichever code points are missing later.
    label->setString("日1");
    const std::string log = logText();
    const size_t first = log.find("has no glyph for U+0078");
    ASSERT_NE(first, std::string::npos) << log;
    // The search starts one character past the first hit, so that it cannot find the same line
    // again.
    EXPECT_EQ(log.find("has no glyph", first + 1), std::string::npos) << log;
}

TEST_F(LabelBMFont, UnusableFontsGiveNothingAndALogLine) {
    struct Case {
        const char* name;
        std::string fntText;  // empty: no file at all
        const char* logged;
    };
    const Case cases[] = {
        {"missing file", "", "Label: bitmap font not found"},
        {"no common line", "page id=0 file=\"tiny.png\"\n", "no common line"},
        {"page picture missing", "common lineHeight=24\npage id=0 file=\"gone.png\"\n", "page picture of"},
    };
    for (const Case& c : cases) {
        // The path is made from the row's name, so no row opens a file written by another.
        const std::string path = dir.file(std::string(c.name) + ".fnt");
        if (!c.fntText.empty())
            std::ofstream(path) << c.fntText;
        EXPECT_EQ(Label::createWithBMFont(path, "12"), nullptr) << c.name;
        // The log grows from row to row. The three phrases differ, so a match can only come from
        // the row that expects it.
        EXPECT_NE(logText().find(c.logged), std::string::npos) << c.name;
    }
}

TEST_F(LabelBMFont, DrawsAllGlyphsInOneBatchTinted) {
    Label* label = Label::createWithBMFont(fnt, "12/21");
    ASSERT_NE(label, nullptr);
    label->setColor(engine::Color3B(230, 0, 18));
    label->setTextColor(engine::Color4B(255, 255, 255, 128));
    engine::NullRenderer renderer;
    // The label is visited directly, without a scene, so the parent's transform, opacity and
    // colour are passed by hand as neutral values.
    renderer.beginFrame(engine::Size(320, 480), engine::Color4B());
    label->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    renderer.endFrame();
    // All glyphs come from the font's single page, so the five quads fit in one batch of 5 x 2 =
    // 10 triangles.
    EXPECT_EQ(renderer.getBatchCount(), 1);
    EXPECT_EQ(renderer.getTriangleCount(), 10);
    label->setOpacity(0);
    // The triangle count is per frame: without a new beginFrame the 10 from the frame above would
    // still be in it.
    renderer.beginFrame(engine::Size(320, 480), engine::Color4B());
    label->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    EXPECT_EQ(renderer.getTriangleCount(), 0);
}

TEST_F(LabelBMFont, DumpHoldsTheText) {
    Label* label = Label::createWithBMFont(fnt, "/12");
    ASSERT_NE(label, nullptr);
    engine::DumpFields fields;
    label->addDumpFields(fields);
    // The whole list is compared, so a bitmap label may add no other field. The value carries its
    // own quotes.
    EXPECT_EQ(fields, (engine::DumpFields{{"text", "\"/12\""}}));
}

}  // namespace
