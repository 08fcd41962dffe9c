/*
 * Turns the text form of a bitmap font into lookup tables, decodes UTF-8 strings, and lays decoded
 * text out as textured quads. Parsing cuts the input into lines, splits each into a tag and
 * fields, and fills glyph, kerning and page tables, refusing a font without a positive line height
 * or a page 0. Layout wraps each paragraph to the width limit, measures the resulting lines, then
 * walks them again to place quads. The helpers share no state beyond the font passed to them, but
 * wrapping, measuring and placing each add up advances and kerning on their own, so a change to
 * pen movement must be made in all three.
 */
#include "engine/internal/BMFont.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Packs an ordered pair into one map key, first in the high half: (65, 86) gives
// 0x0000004100000056, while (86, 65) is a different key. The widening must come before the shift,
// since shifting a 32-bit value by 32 is undefined.
uint64_t kerningKey(uint32_t first, uint32_t second) {
    return (uint64_t(first) << 32) | second;
}

// Carriage return counts as a space because the parser cuts lines at the newline only, so files
// with CRLF endings would otherwise carry it into the last value.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One line of the file: its tag and key=value pairs (a value may be quoted and hold spaces).
struct FntLine {
    // These are views into the parsed text, so a line must not outlive that text; text() makes the
    // copies that the font keeps.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    // The first of several equal keys wins. The pointer refers into fields and is good only while
    // that vector is unchanged.
    const std::string_view* find(std::string_view key) const {
        for (const auto& field : fields) {
            if (field.first == key)
                return &field.second;
        }
        return nullptr;
    }
    int integer(std::string_view key, int fallback = 0) const {
        const std::string_view* value = find(key);
        if (!value)
            return fallback;
        int parsed = fallback;
        // On malformed or out-of-range input from_chars leaves parsed untouched, so the fallback
        // comes back. Trailing junk is ignored: "12px" reads as 12.
        std::from_chars(value->data(), value->data() + value->size(), parsed);
        return parsed;
    }
    std::string text(std::string_view key) const {
        const std::string_view* value = find(key);
        return value ? std::string(*value) : std::string();
    }
};

FntLine splitLine(std::string_view line) {
    FntLine out;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && isSpace(line[i]))
            ++i;
    };
    skipSpaces();
    const size_t tagStart = i;
    while (i < line.size() && !isSpace(line[i]))
        ++i;
    out.tag = line.substr(tagStart, i - tagStart);
    // Each pass moves forward: either the key takes at least one character, or the scan stands on
    // '=' and steps over it. For face="Open Sans" size=32 the passes yield face with the value
    // Open Sans, then size with 32.
    while (true) {
        skipSpaces();
        if (i >= line.size())
            break;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i]))
            ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=')
            continue;  // a bare word: nothing to keep
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // A quote that is never closed runs to the end of the line. There are no escapes, so
            // the next quote ends the value.
            const size_t end = close == std::string_view::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = end == line.size() ? end : end + 1;
        } else {
            const size_t valueStart = i;
            while (i < line.size() && !isSpace(line[i]))
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        out.fields.emplace_back(key, value);
    }
    return out;
}

// Pen movement for one character, including the kerning before it. A previous of 0 means the start
// of a line, and a character without a glyph takes no room.
int advance(const BMFont& font, uint32_t previous, uint32_t c) {
    const BMFontGlyph* g = font.glyph(c);
    if (!g)
        return 0;
    return (previous ? font.kerning(previous, c) : 0) + g->xadvance;
}

// Pen travel over the line, and the right edge of its last drawn glyph if that reaches further.
float lineWidth(const BMFont& font, std::u32string_view line) {
    float pen = 0.f;
    float right = 0.f;
    uint32_t previous = 0;
    for (const char32_t c : line) {
        const BMFontGlyph* g = font.glyph(c);
        if (!g)
            continue;
        if (previous)
            pen += float(font.kerning(previous, c));
        // A glyph may be drawn past its own advance: with offset 2, width 12 and advance 10, a
        // single glyph ends at 14 while the pen stands at 10, and the line is 14 wide. Zero-width
        // glyphs such as a space count through the pen alone.
        if (g->width > 0)
            right = std::max(right, pen + float(g->xoffset + g->width));
        pen += float(g->xadvance);
        previous = c;
    }
    return std::max(pen, right);
}

void trimTrailingSpaces(std::u32string& line) {
    while (!line.empty() && line.back() == U' ')
        line.pop_back();
}

// Greedy wrapping that appends at least one line, even for an empty paragraph, so blank lines keep
// their height. A maxWidth of zero or less turns wrapping off.
void wrapParagraph(const BMFont& font, std::u32string_view paragraph, float maxWidth,
                   std::vector<std::u32string>& lines) {
    std::u32string line;
    float pen = 0.f;
    size_t lastSpace = std::u32string::npos;
    for (const char32_t c : paragraph) {
        uint32_t previous = line.empty() ? 0 : line.back();
        int step = advance(font, previous, c);
        // A space never starts a new line, it may hang over the edge; a non-empty line is required
        // so that a glyph wider than the limit still gets placed instead of looping on empty
        // lines.
        if (maxWidth > 0.f && c != U' ' && !line.empty() && pen + float(step) > maxWidth) {
            std::u32string rest;
            // Breaks at the last space and carries the partial word over. With a limit of 50 and
            // advances of 10, "abc def" overflows at 'e': "abc" is stored and "d" starts the next
            // line. Without a space the word is cut before the current character.
            if (lastSpace != std::u32string::npos) {
                rest = line.substr(lastSpace + 1);
                line.resize(lastSpace);
            }
            trimTrailingSpaces(line);
            lines.push_back(std::move(line));
            line = std::move(rest);
            lastSpace = std::u32string::npos;
            pen = 0.f;
            // The carried text is measured afresh because its first character no longer has a
            // neighbour to kern with; the step for c is then recomputed for the same reason.
            for (size_t k = 0; k < line.size(); ++k)
                pen += float(advance(font, k ? line[k - 1] : 0, line[k]));
            previous = line.empty() ? 0 : line.back();
            step = advance(font, previous, c);
        }
        if (c == U' ')
            lastSpace = line.size();
        line.push_back(c);
        pen += float(step);
    }
    lines.push_back(std::move(line));
}

}  // namespace

const BMFontGlyph* BMFont::glyph(uint32_t id) const {
    auto found = glyphs.find(id);
    return found == glyphs.end() ? nullptr : &found->second;
}

int BMFont::kerning(uint32_t first, uint32_t second) const {
    auto found = kernings.find(kerningKey(first, second));
    return found == kernings.end() ? 0 : found->second;
}

std::optional<BMFont> parseBMFont(std::string_view text, const std::string& source) {
    BMFont font;
    bool haveCommon = false;
    int skippedChars = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const FntLine line = splitLine(raw);
        if (line.tag == "info") {
            font.face = line.text("face");
            font.size = line.integer("size");
        } else if (line.tag == "common") {
            haveCommon = true;
            font.lineHeight = line.integer("lineHeight");
            font.base = line.integer("base");
            font.scaleW = line.integer("scaleW");
            font.scaleH = line.integer("scaleH");
        } else if (line.tag == "page") {
            const int id = line.integer("id", -1);
            const std::string file = line.text("file");
            if (id < 0 || id > 255 || file.empty()) {
                log("BMFont: %s: page line without id or file ignored", source.c_str());
                continue;
            }
            // Ids may come in any order, so gaps are filled with empty names. The 255 limit above
            // bounds this growth.
            if (font.pages.size() <= size_t(id))
                font.pages.resize(size_t(id) + 1);
            font.pages[size_t(id)] = file;
        } else if (line.tag == "char") {
            // An absent id would read as 0 and overwrite glyph 0, so such lines are counted and
            // reported once after the loop.
            if (!line.find("id")) {
                ++skippedChars;
                continue;
            }
            BMFontGlyph g;
            g.id = uint32_t(line.integer("id"));
            g.x = line.integer("x");
            g.y = line.integer("y");
            g.width = line.integer("width");
            g.height = line.integer("height");
            g.xoffset = line.integer("xoffset");
            g.yoffset = line.integer("yoffset");
            g.xadvance = line.integer("xadvance");
            g.page = line.integer("page");
            font.glyphs[g.id] = g;
        } else if (line.tag == "kerning") {
            const int amount = line.integer("amount");
            // Zero amounts need no entry because kerning() answers 0 for an unknown pair.
            if (amount != 0) {
                font.kernings[kerningKey(uint32_t(line.integer("first")), uint32_t(line.integer("second")))] =
                    amount;
            }
        }
    }
    if (skippedChars > 0)
        log("BMFont: %s: %d char lines without an id skipped", source.c_str(), skippedChars);
    if (!haveCommon || font.lineHeight <= 0) {
        log("BMFont: %s: no common line with a lineHeight; not a font", source.c_str());
        return std::nullopt;
    }
    // Page 0 can be present but empty when only a higher page id was listed, hence the second
    // test.
    if (font.pages.empty() || font.pages[0].empty()) {
        log("BMFont: %s: no page 0; not a font", source.c_str());
        return std::nullopt;
    }
    return font;
}

// Invalid input never fails; it yields U+FFFD and decoding goes on. Code points cannot outnumber
// bytes, so the reserve is enough.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t c = 0;
        // The smallest value that needs this sequence length; anything lower is an overlong form
        // and is rejected below.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int k = 1;
        for (; k < length && i + size_t(k) < text.size(); ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80)
                break;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            c = (c << 6) | (next & 0x3F);
        }
        if (k < length || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skips only the bytes that belonged to the bad sequence. In E2 82 41 the loop stops
            // with k at 2, so one replacement is written and 'A' is still decoded.
            i += size_t(std::max(1, k));
            continue;
        }
        out.push_back(c);
        i += size_t(length);
    }
    return out;
}

BMFontLayout layoutBMFont(const BMFont& font, std::u32string_view text, TextHAlignment align,
                          float maxLineWidth) {
    BMFontLayout layout;
    if (text.empty())
        return layout;

    std::vector<std::u32string> lines;
    while (true) {
        const size_t end = text.find(U'\n');
        wrapParagraph(font, text.substr(0, end), maxLineWidth, lines);
        if (end == std::u32string_view::npos)
            break;
        // A trailing newline leaves an empty rest, which goes round once more and adds an empty
        // last line.
        text = text.substr(end + 1);
    }

    std::vector<float> widths;
    widths.reserve(lines.size());
    float widest = 0.f;
    for (const std::u32string& line : lines) {
        widths.push_back(lineWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    // With a limit set the box takes that full width even if the lines are shorter, so alignment
    // works against the limit; otherwise the widest line sets it.
    const float boxWidth = maxLineWidth > 0.f ? maxLineWidth : widest;
    const float boxHeight = float(lines.size()) * float(font.lineHeight);
    layout.size = Size(boxWidth, boxHeight);

    for (size_t row = 0; row < lines.size(); ++row) {
        const float left = (boxWidth - widths[row]) * alignmentFactor(align);
        const float top = float(row) * float(font.lineHeight);
        float pen = 0.f;
        uint32_t previous = 0;
        for (const char32_t c : lines[row]) {
            const BMFontGlyph* g = font.glyph(c);
            if (!g) {
                // Each missing character is reported once, in order of first appearance. It moves
                // neither the pen nor previous, matching lineWidth, so the drawn line agrees with
                // its measured width.
                if (std::find(layout.missing.begin(), layout.missing.end(), uint32_t(c)) ==
                    layout.missing.end()) {
                    layout.missing.push_back(uint32_t(c));
                }
                continue;
            }
            if (previous)
                pen += float(font.kerning(previous, c));
            if (g->width > 0 && g->height > 0) {
                BMFontQuad quad;
                // Font offsets run down from the line top while target rectangles are measured up
                // from the bottom of the box. With two lines of height 20, a glyph in row 1 with
                // yoffset 4 and height 12 gets y = 40 - (20 + 16) = 4.
                quad.target =
                    Rect(left + pen + float(g->xoffset), boxHeight - (top + float(g->yoffset + g->height)),
                         float(g->width), float(g->height));
                quad.source = Rect(float(g->x), float(g->y), float(g->width), float(g->height));
                quad.id = g->id;
                quad.page = g->page;
                layout.quads.push_back(quad);
            }
            pen += float(g->xadvance);
            previous = c;
        }
    }
    return layout;
}

}  // namespace engine
