// The TrueType half of Label: a font cache, line breaking and rendering the text into one white picture.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {
namespace {

// Lets unique_ptr free a surface on every way out of renderTTF.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Each (file, pixel size) is opened once for the life of the program.
class TTFFontCache {
public:
    // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last, and only if
    // TTF_Init succeeded.
    ~TTFFontCache() {
        for (auto& entry : fonts_)
            TTF_CloseFont(entry.second);
        if (initialised_)
            TTF_Quit();
    }

    // The cache owns the font it returns, so callers must not close it. The size is part of the
    // key because a font is opened at one size. A failed open is not cached and is tried again on
    // the next call.
    TTF_Font* font(const std::string& path, int pixelSize) {
        const auto key = std::make_pair(path, pixelSize);
        if (auto found = fonts_.find(key); found != fonts_.end())
            return found->second;
        if (!initialised_) {
            if (TTF_Init() != 0) {
                log("Label: cannot start SDL_ttf: %s", TTF_GetError());
                return nullptr;
            }
            initialised_ = true;
        }
        // Face 0 of a collection is the one the game ships (it has the Japanese glyphs).
        TTF_Font* opened = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
        if (!opened) {
            log("Label: cannot open font %s: %s", path.c_str(), TTF_GetError());
            return nullptr;
        }
        fonts_.emplace(key, opened);
        return opened;
    }

private:
    bool initialised_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

TTFFontCache& fontCache() {
    static TTFFontCache cache;
    return cache;
}

// Pixels per node unit, falling back to 2 while the director has no positive scale.
float textScale() {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.f ? scale : 2.f;
}

int pixelSizeFor(float fontSize, float scale) {
    return std::max(1, int(std::lround(fontSize * scale)));
}

// A failed measurement counts as width 0, so it cannot force a line break.
int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// Steps over one UTF-8 character by skipping continuation bytes, which have the form 10xxxxxx. For
// the bytes E3 81 82, index 0 leads to 3. The caller must pass an index inside the text.
size_t nextCodePoint(std::string_view text, size_t i) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

void trimTrailingSpaces(std::string& line) {
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
}

// Breaks at the last space that keeps the line within maxWidth pixels, or between letters where a line has
// no space (Japanese text has none).
void wrapParagraph(TTF_Font* font, std::string_view paragraph, int maxWidth,
                   std::vector<std::string>& lines) {
    // Without a width limit the paragraph stays one line, even when it is empty.
    if (maxWidth <= 0) {
        lines.emplace_back(paragraph);
        return;
    }
    std::string line;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < paragraph.size();) {
        const size_t next = nextCodePoint(paragraph, i);
        const std::string_view letter = paragraph.substr(i, next - i);
        i = next;
        // A space never causes a break, and an empty line accepts any letter, so a letter wider
        // than the limit still gets a line and the loop moves on. With room for four equal
        // letters, "ab cd" breaks at "d": the line becomes "ab", "c" is carried over, and the next
        // line grows to "cd".
        if (letter != " " && !line.empty() && textWidth(font, line + std::string(letter)) > maxWidth) {
            std::string rest;
            if (lastSpace != std::string::npos) {
                rest = line.substr(lastSpace + 1);
                line.resize(lastSpace);
            }
            trimTrailingSpaces(line);
            lines.push_back(std::move(line));
            line = std::move(rest);
            // The old offset belonged to the line just stored, and the carried-over text has no
            // space in it.
            lastSpace = std::string::npos;
        }
        if (letter == " ")
            lastSpace = line.size();
        line += letter;
    }
    // Stored even when empty, so a blank paragraph still takes up a row.
    lines.push_back(std::move(line));
}

// White pixels whose alpha is the strongest coverage drawn there, so lines that touch do not cut each other.
void stampCoverage(const SDL_Surface& line, SDL_Surface& target, int left, int top) {
    for (int y = 0; y < line.h; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= target.h)
            continue;
        const auto* src = static_cast<const uint8_t*>(line.pixels) + y * line.pitch;
        auto* dst = static_cast<uint8_t*>(target.pixels) + ty * target.pitch;
        for (int x = 0; x < line.w; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= target.w)
                continue;
            uint8_t* pixel = dst + tx * 4;
            pixel[3] = std::max(pixel[3], src[x * 4 + 3]);
        }
    }
}

}  // namespace

// fontPath_ is set only once the file is found; drawTTF takes an empty path to mean there is
// nothing to render again.
bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    const FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fontFile)) {
        log("Label: font not found: %s", fontFile.c_str());
        return false;
    }
    fontPath_ = files->fullPathForFilename(fontFile);
    if (fontSize <= 0.f) {
        log("Label: font size %g of %s is not positive", double(fontSize), fontFile.c_str());
        return false;
    }
    return renderTTF();
}

// Returns false only when the font cannot be opened. Empty text or a failed picture still returns
// true and leaves texture_ null, which drawTTF skips.
bool Label::renderTTF() {
    const float scale = textScale();
    // Recorded before anything can fail, so drawTTF does not repeat a failed render on each frame
    // at the same scale.
    renderedScale_ = scale;
    texture_ = nullptr;
    TTF_Font* font = fontCache().font(fontPath_, pixelSizeFor(fontSize_, scale));
    if (!font)
        return false;

    // Zero means that side has no fixed size and follows the text. Fractions round up: 50.3 units
    // at scale 2 make 101 pixels.
    const int boxWidth = dimensions_.width > 0.f ? int(std::ceil(dimensions_.width * scale)) : 0;
    const int boxHeight = dimensions_.height > 0.f ? int(std::ceil(dimensions_.height * scale)) : 0;

    std::vector<std::string> lines;
    // Each newline ends a paragraph, so "a\n" gives two lines, the second blank. Empty text gives
    // no lines and so no height.
    if (!text_.empty()) {
        std::string_view rest = text_;
        while (true) {
            const size_t end = rest.find('\n');
            wrapParagraph(font, rest.substr(0, end), boxWidth, lines);
            if (end == std::string_view::npos)
                break;
            rest = rest.substr(end + 1);
        }
    }

    // Holds one entry per line, null for a blank or failed one, so the index still gives the row.
    std::vector<SurfacePtr> rendered;
    int textWidthPx = 0;
    for (const std::string& line : lines) {
        SurfacePtr surface;
        if (!line.empty()) {
            // The blended surface is converted because stampCoverage reads alpha at a fixed byte.
            SurfacePtr raw(TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
            if (raw)
                surface.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
            if (!surface)
                log("Label: cannot render \"%s\": %s", line.c_str(), SDL_GetError());
        }
        if (surface)
            textWidthPx = std::max(textWidthPx, surface->w);
        rendered.push_back(std::move(surface));
    }
    const int lineSkip = TTF_FontLineSkip(font);
    const int textHeightPx = int(lines.size()) * lineSkip;

    const int width = boxWidth > 0 ? boxWidth : textWidthPx;
    const int height = boxHeight > 0 ? boxHeight : textHeightPx;
    // A fixed side keeps the exact size asked for, not the rounded pixel size. This comes before
    // the early returns, so a label without a picture still has its size.
    setContentSize(Size(boxWidth > 0 ? dimensions_.width : float(width) / scale,
                        boxHeight > 0 ? dimensions_.height : float(height) / scale));
    if (width <= 0 || height <= 0 || textWidthPx == 0)
        return true;  // nothing to show

    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!target) {
        log("Label: cannot make a %dx%d picture: %s", width, height, SDL_GetError());
        return true;
    }
    // stampCoverage writes only alpha, so the colour must already be white here for the tint to
    // show true.
    SDL_FillRect(target.get(), nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));
    // The share of the spare height above the text: a 100-pixel box with 60 pixels of text and a
    // factor of 0.5 starts at 20. Text taller than the box gives a negative start, and the rows
    // outside are clipped.
    const float top = float(height - textHeightPx) * alignmentFactor(vAlignment_);
    for (size_t row = 0; row < rendered.size(); ++row) {
        if (!rendered[row])
            continue;
        const SDL_Surface& line = *rendered[row];
        const int left = int(std::lround(float(width - line.w) * alignmentFactor(hAlignment_)));
        stampCoverage(line, *target, left, int(std::lround(top)) + int(row) * lineSkip);
    }
    texture_ = Texture2D::createWithSurface(target.get());
    return true;
}

// Renders the text again when the content scale has changed since the last picture, so the letters
// match the new pixel size. This can also change the content size, which is therefore read
// afterwards.
void Label::drawTTF(Renderer& renderer, const AffineTransform& toWorld, const Color4B& tint) {
    if (textScale() != renderedScale_ && !fontPath_.empty())
        renderTTF();
    if (!texture_ || tint.a == 0)
        return;
    const Size size = getContentSize();
    const Vec2 corners[4] = {{0.f, 0.f}, {size.width, 0.f}, {0.f, size.height}, {size.width, size.height}};
    // The picture's first row is its top, so v is 1 along the bottom edge and 0 along the top.
    const Vec2 texCoords[4] = {{0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {1.f, 0.f}};
    static constexpr int order[6] = {0, 1, 2, 1, 3, 2};
    Vertex vertices[6];
    for (int i = 0; i < 6; ++i)
        vertices[i] = {toWorld.apply(corners[order[i]]), texCoords[order[i]], tint};
    renderer.drawTriangles(texture_, vertices, 6);
}

}  // namespace engine
