/*
 * Checks the bitmap font code on plain values: font descriptions and strings written in the source
 * go in, and the parsed fields, decoded code points and placed quads are compared with results
 * worked out by hand. No picture file or renderer takes part. The parsing tests look at the
 * optional font that comes back, while the layout tests build on a small font read by the same
 * parser, so a parser break shows up in both groups. Layout results are in font pixels, with
 * target rectangles measured upwards from the bottom of the text block and source rectangles
 * measured in the page.
 */
#include "engine/internal/BMFont.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"

namespace {

using engine::BMFont;
using engine::TextHAlignment;

// The two aliases below give the parse and layout tests their own suite names on this one fixture.
// The stderr switch is global to the process, so TearDown puts it back for the suites that run
// afterwards in the same binary.
class QuietLog : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogToStderr(false); }
    void TearDown() override { engine::setLogToStderr(true); }
};

using BMFontParse = QuietLog;
using BMFontLayout = QuietLog;

// Holds the awkward parts of the format on purpose: spaces inside quoted values, several spaces
// after id=48, comma lists and a negative offset. Splitting each line at single spaces would break
// the face and page names.
const char* const kFullFont =
    "info face=\"Score Font\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=40 base=30 scaleW=256 scaleH=128 pages=1 packed=0\n"
    "page id=0 file=\"score font.png\"\n"
    "chars count=2\n"
    "char id=48   x=2 y=3 width=20 height=28 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=15\n"
    "char id=49 x=24 y=3 width=12 height=28 xoffset=-1 yoffset=4 xadvance=14 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=48 second=49 amount=-3\n";

TEST_F(BMFontParse, ReadsEveryFieldTheLabelUses) {
    const auto font = engine::parseBMFont(kFullFont, "full");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "Score Font");
    EXPECT_EQ(font->size, 32);
    EXPECT_EQ(font->lineHeight, 40);
    EXPECT_EQ(font->base, 30);
    EXPECT_EQ(font->scaleW, 256);
    EXPECT_EQ(font->scaleH, 128);
    ASSERT_EQ(font->pages.size(), 1u);
    EXPECT_EQ(font->pages[0], "score font.png");
    ASSERT_EQ(font->glyphs.size(), 2u);
    const engine::BMFontGlyph* one = font->glyph('1');
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->x, 24);
    EXPECT_EQ(one->y, 3);
    EXPECT_EQ(one->width, 12);
    EXPECT_EQ(one->height, 28);
    EXPECT_EQ(one->xoffset, -1);
    EXPECT_EQ(one->yoffset, 4);
    EXPECT_EQ(one->xadvance, 14);
    // Kerning belongs to an ordered pair: 48 then 49 has the entry -3, while 49 then 48 has none
    // and reads as 0.
    EXPECT_EQ(font->kerning('0', '1'), -3);
    EXPECT_EQ(font->kerning('1', '0'), 0);
    EXPECT_EQ(font->glyph('2'), nullptr);
}

// A font is usable when it has a common line with a line height above zero and a page 0 with a
// file. Char lines are optional, and one without an id is dropped without failing the rest.
TEST_F(BMFontParse, TableOfFilesGoodAndBad) {
    struct Case {
        const char* name;
        std::string text;
        bool usable;
        int lineHeight;
        size_t glyphs;
    };
    // Good common and page lines shared by the rows, so that a row can leave out or spoil one of
    // them and show that this alone decides the result.
    const std::string common = "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n";
    const std::string page = "page id=0 file=\"f.png\"\n";
    const Case cases[] = {
        {"minimal", common + page, true, 20, 0},
        {"windows line ends", "common lineHeight=20\r\npage id=0 file=\"f.png\"\r\nchar id=65 width=3\r\n",
         true, 20, 1},
        {"no trailing newline", common + page + "char id=65", true, 20, 1},
        {"char without id is skipped", common + page + "char x=1 y=2\nchar id=66\n", true, 20, 1},
        {"later char replaces earlier", common + page + "char id=65 width=1\nchar id=65 width=2\n", true, 20,
         1},
        {"unknown lines ignored", "weird stuff here\n" + common + page + "\n\n", true, 20, 0},
        {"no common line", page + "char id=65\n", false, 0, 0},
        {"zero line height", "common lineHeight=0\n" + page, false, 0, 0},
        {"line height not a number", "common lineHeight=abc\n" + page, false, 0, 0},
        {"no page", common + "char id=65\n", false, 0, 0},
        {"page without file", common + "page id=0\n", false, 0, 0},
        {"only page 1", common + "page id=1 file=\"g.png\"\n", false, 0, 0},
        {"empty text", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = engine::parseBMFont(c.text, c.name);
        // Fatal, because the lines below read through the optional. A mismatch ends the whole
        // test, so the rows after it are not run.
        ASSERT_EQ(font.has_value(), c.usable);
        // Rows that expect no font stop here, so their zero line height and glyph count are only
        // fillers.
        if (!font)
            continue;
        EXPECT_EQ(font->lineHeight, c.lineHeight);
        EXPECT_EQ(font->glyphs.size(), c.glyphs);
    }
}

// Only id and width are given for the glyph, so every other field read here must come from a
// default and not from leftover memory.
TEST_F(BMFontParse, MissingGlyphFieldsReadAsZero) {
    const auto font =
        engine::parseBMFont("common lineHeight=10\npage id=0 file=\"a.png\"\nchar id=65 width=5\n");
    ASSERT_TRUE(font);
    const engine::BMFontGlyph* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 5);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->height, 0);
    EXPECT_EQ(a->xoffset, 0);
    EXPECT_EQ(a->xadvance, 0);
    EXPECT_EQ(a->page, 0);
}

// A broken sequence gives one U+FFFD as a whole, not one per byte: the three bytes ED A0 80 become
// a single replacement. Decoding then picks up at the next good byte, so in E6 97 followed by z
// the z survives.
TEST(DecodeUtf8, TableOfSequences) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two three and four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", U"\u00E9\u65E5\U0001F600"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"bad lead byte", "\xFFz", U"\uFFFDz"},
        {"cut short at the end", "a\xE6\x97", U"a\uFFFD"},
        {"cut short by ascii", "\xE6\x97z", U"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"empty", "", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::decodeUtf8(c.text), c.expected) << c.name;
    }
}

// A: 10 x 12 drawn 1 right of the pen and 2 below the line top, advance 12. V: advance 11, kerning A V -2.
// Space: nothing drawn, advance 6. Line height 20.
BMFont testFont() {
    const auto font = engine::parseBMFont(
        "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"t.png\"\n"
        "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12\n"
        "char id=86 x=10 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6\n"
        "kerning first=65 second=86 amount=-2\n");
    return *font;
}

TEST_F(BMFontLayout, AdvancesOffsetsAndKerningPlaceGlyphs) {
    const auto layout = engine::layoutBMFont(testFont(), U"AV");
    ASSERT_EQ(layout.quads.size(), 2u);
    // The line top is at 20 and the glyph's bottom lies yoffset + height = 2 + 12 = 14 below it,
    // which leaves y = 6.
    EXPECT_EQ(layout.quads[0].target, engine::Rect(1, 20 - 14, 10, 12));
    // After A the pen is at 12, kerning takes it back to 10 and the xoffset of 1 puts the left
    // edge at 11.
    EXPECT_EQ(layout.quads[1].target, engine::Rect(12 - 2 + 1, 20 - 14, 10, 12));
    EXPECT_EQ(layout.quads[1].source, engine::Rect(10, 0, 10, 12));
    // Width is the sum of advances and kerning, 12 - 2 + 11 = 21, and the height is one full line,
    // not the 12 pixels of the glyphs.
    EXPECT_EQ(layout.size, engine::Size(21, 20));
    EXPECT_TRUE(layout.missing.empty());
}

TEST_F(BMFontLayout, LinesStackDownByTheLineHeight) {
    const auto layout = engine::layoutBMFont(testFont(), U"A\nV\n");
    ASSERT_EQ(layout.quads.size(), 2u);
    EXPECT_EQ(layout.size.height, 60.f);  // the trailing newline opens an empty third line
    // Three lines of 20 put the first line top at 60 and the second at 40, so the glyph bottoms
    // are at 46 and 26.
    EXPECT_EQ(layout.quads[0].target.origin, engine::Vec2(1, 60 - 14));
    EXPECT_EQ(layout.quads[1].target.origin, engine::Vec2(1, 60 - 20 - 14));
}

TEST_F(BMFontLayout, ShorterLinesAreAlignedInTheWidestLine) {
    struct Case {
        TextHAlignment align;
        float secondLineLeft;
    };
    // "AV" is 21 wide, "A" 12: the second line has 9 to spare.
    const Case cases[] = {
        {TextHAlignment::LEFT, 0.f}, {TextHAlignment::CENTER, 4.5f}, {TextHAlignment::RIGHT, 9.f}};
    for (const Case& c : cases) {
        const auto layout = engine::layoutBMFont(testFont(), U"AV\nA", c.align);
        ASSERT_EQ(layout.quads.size(), 3u);
        EXPECT_EQ(layout.quads[0].target.origin.x, 1.f);
        // Quad 2 is the A of the second line. Its xoffset of 1 comes on top of the line's shift,
        // so centred it starts at 5.5 and right-aligned at 10.
        EXPECT_EQ(layout.quads[2].target.origin.x, c.secondLineLeft + 1.f) << int(c.align);
    }
}

TEST_F(BMFontLayout, WrapsAtSpacesThenBetweenLetters) {
    struct Case {
        const char32_t* text;
        float maxWidth;
        int lines;
        std::vector<float> lefts;  // glyph left edges
    };
    // An A advances 12 and a space 6, so "A A" takes 12 + 6 + 12 = 30 and its second A starts at
    // 18 + 1 = 19. "AAAA" has no space to break at: two letters take 24 and a third would need 36,
    // so it splits after each pair. A limit of 0 turns wrapping off. Spaces have no size and add
    // no quad, hence no entry in lefts.
    const Case cases[] = {
        {U"A A A", 30.f, 2, {1, 19, 1}},  // "A A" is exactly 30 wide and fits
        {U"A A A", 29.f, 3, {1, 1, 1}},
        {U"AAAA", 30.f, 2, {1, 13, 1, 13}},
        {U"A A A", 0.f, 1, {1, 19, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxWidth);
        const auto layout = engine::layoutBMFont(testFont(), c.text, TextHAlignment::LEFT, c.maxWidth);
        EXPECT_EQ(layout.size.height, 20.f * float(c.lines));
        ASSERT_EQ(layout.quads.size(), c.lefts.size());
        for (size_t i = 0; i < c.lefts.size(); ++i)
            EXPECT_EQ(layout.quads[i].target.origin.x, c.lefts[i]) << i;
        // With a limit set, the reported width is the limit even if the lines are shorter: "AAAA"
        // fills only 24 of its 30.
        if (c.maxWidth > 0.f) {
            EXPECT_EQ(layout.size.width, c.maxWidth);
        }
    }
}

TEST_F(BMFontLayout, MissingGlyphsAreSkippedAndNamedOnce) {
    const auto layout = engine::layoutBMFont(testFont(), U"AxAx\u65E5");
    ASSERT_EQ(layout.quads.size(), 2u);
    // A missing glyph does not move the pen: the second A follows the first at 12 + 1, as if the x
    // were not in the text.
    EXPECT_EQ(layout.quads[1].target.origin.x, 12.f + 1.f);
    EXPECT_EQ(layout.missing, (std::vector<uint32_t>{'x', 0x65E5}));
}

TEST_F(BMFontLayout, EmptyTextHasNoSize) {
    const auto layout = engine::layoutBMFont(testFont(), U"");
    EXPECT_TRUE(layout.quads.empty());
    EXPECT_EQ(layout.size, engine::Size(0, 0));
}

}  // namespace
