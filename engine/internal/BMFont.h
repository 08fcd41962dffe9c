// BMFont: the text form of a bitmap font (.fnt) and the layout of a string in it. Everything here is in the
// font's pixels; the label divides by the content scale factor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/TextAlignment.h"
#include "engine/Types.h"

namespace engine {

struct BMFontGlyph {
    uint32_t id = 0;
    int x = 0;  // in the page, y down from its top left
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;  // from the pen to the glyph's left edge
    int yoffset = 0;  // from the line's top down to the glyph's top edge
    int xadvance = 0;
    int page = 0;
};

struct BMFont {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;
    int scaleH = 0;
    std::vector<std::string> pages;  // file names by page id, relative to the .fnt's folder
    std::unordered_map<uint32_t, BMFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;  // (first << 32 | second) -> amount

    const BMFontGlyph* glyph(uint32_t id) const;
    int kerning(uint32_t first, uint32_t second) const;
};

// Fields a line leaves out read as 0. Gives nothing (and a log line naming `source`) when there is no
// "common" line with a positive lineHeight or no page 0; a "char" line without an id is skipped and logged.
std::optional<BMFont> parseBMFont(std::string_view text, const std::string& source = "");

// Code points of UTF-8 text; a malformed sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// One glyph placed in the label's box: `target` in the box (origin bottom left, y up), `source` in its page
// (y down from the top left, as the file has it).
struct BMFontQuad {
    Rect target;
    Rect source;
    uint32_t id = 0;
    int page = 0;
};

struct BMFontLayout {
    std::vector<BMFontQuad> quads;
    Size size;                      // of the box
    std::vector<uint32_t> missing;  // code points the font lacks, each once, in order of first use
};

// Lines break at '\n'; with a maxLineWidth (pixels, 0 for none) also at the last space that keeps a line
// within it, or between letters for a word longer than a line. The box is the widest line wide (or
// maxLineWidth when set) and a lineHeight per line high; each line is aligned in it.
BMFontLayout layoutBMFont(const BMFont& font, std::u32string_view text,
                          TextHAlignment align = TextHAlignment::LEFT, float maxLineWidth = 0.f);

}  // namespace engine
