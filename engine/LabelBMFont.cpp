// The bitmap-font half of Label: fonts parsed once per file, glyph quads laid out in node space and drawn
// as one batch per page.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/internal/BMFont.h"

namespace engine {
namespace {

// The paths stand in the order of the font's pages, so a page number in a glyph quad also indexes
// this list. An unnamed page keeps its place as an empty string.
struct LoadedFont {
    std::shared_ptr<const BMFont> font;
    std::vector<std::string> pagePaths;  // beside the .fnt
};

// A std::map does not move its entries on insertion, so the pointers loadFont hands out stay good
// as more fonts are added. Nothing here erases an entry.
std::map<std::string, LoadedFont>& loadedFonts() {
    static std::map<std::string, LoadedFont> fonts;
    return fonts;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns the cached entry for the path, or parses the file and caches it. A failed parse is not
// remembered, so the next call reads the file again.
const LoadedFont* loadFont(const std::string& path) {
    auto& fonts = loadedFonts();
    if (auto found = fonts.find(path); found != fonts.end())
        return &found->second;
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    auto parsed = parseBMFont(text, path);
    if (!parsed)
        return nullptr;
    LoadedFont loaded;
    for (const std::string& page : parsed->pages)
        loaded.pagePaths.push_back(page.empty() ? page : folderOf(path) + page);
    // This moves the parsed font away, so the page names must have been read before it.
    loaded.font = std::make_shared<const BMFont>(std::move(*parsed));
    return &fonts.emplace(path, std::move(loaded)).first->second;
}

// Lists code points for the log: 0x41 and 0x3042 become "U+0041 U+3042".
std::string describeMissing(const std::vector<uint32_t>& missing) {
    std::string text;
    for (const uint32_t c : missing) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%sU+%04X", text.empty() ? "" : " ", unsigned(c));
        text += buffer;
    }
    return text;
}

}  // namespace

// Fills pages_ by appending, so page numbers match its indices only if it was empty before the
// call. bmfont_ is set last, once page 0 is known to be there.
bool Label::loadBMFont(const std::string& fntFile) {
    const FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fntFile)) {
        log("Label: bitmap font not found: %s", fntFile.c_str());
        return false;
    }
    fontPath_ = files->fullPathForFilename(fntFile);
    const LoadedFont* loaded = loadFont(fontPath_);
    if (!loaded)
        return false;
    for (size_t i = 0; i < loaded->pagePaths.size(); ++i) {
        const std::string& pagePath = loaded->pagePaths[i];
        Texture2D* page = pagePath.empty() ? nullptr : TextureCache::getInstance()->addImage(pagePath);
        // Without page 0 nothing can be drawn; a missing later page only loses its glyphs.
        if (!page && i == 0) {
            log("Label: page picture of %s not found: %s", fntFile.c_str(), pagePath.c_str());
            return false;
        }
        // A null page is stored too; leaving it out would shift the numbers of the pages after it.
        pages_.push_back(page);
    }
    bmfont_ = loaded->font;
    return true;
}

// The layout works in font pixels: the line width is multiplied by the scale on the way in, and
// positions and content size are divided by it on the way out. With scale 2, a glyph 30 pixels
// wide takes 15 node units.
void Label::layoutGlyphs() {
    const float scale = contentScaleFactor();
    if (!layout_) {
        // Room for a short text up front, so a counter gaining a digit lays out without allocating.
        constexpr size_t kGlyphRoom = 8;
        layout_ = std::make_unique<BMFontLayout>();
        layout_->quads.reserve(kGlyphRoom);
        codePoints_.reserve(kGlyphRoom);
        glyphVertices_.reserve(6 * kGlyphRoom);
        worldVertices_.reserve(6 * kGlyphRoom);
        pageRuns_.reserve(1);
    }
    decodeUtf8(text_, codePoints_);
    layoutBMFont(*bmfont_, codePoints_, hAlignment_, maxLineWidth_ * scale, *layout_);
    const BMFontLayout& layout = *layout_;
    if (!layout.missing.empty() && !missingGlyphsLogged_) {
        log("Label: %s has no glyph for %s in \"%s\"", fontFile_.c_str(),
            describeMissing(layout.missing).c_str(), text_.c_str());
        missingGlyphsLogged_ = true;
    }

    // Grouped by page; a one-page font is in order already, and sorting would take a buffer.
    std::vector<BMFontQuad>& quads = layout_->quads;
    const auto byPage = [](const BMFontQuad& a, const BMFontQuad& b) { return a.page < b.page; };
    // The sort is stable, so glyphs of one page keep their text order.
    if (!std::is_sorted(quads.begin(), quads.end(), byPage))
        std::stable_sort(quads.begin(), quads.end(), byPage);
    glyphVertices_.clear();
    pageRuns_.clear();
    // Corners run bottom-left, bottom-right, top-left, top-right; the two triangles share the edge
    // between corners 1 and 2.
    static constexpr int order[6] = {0, 1, 2, 1, 3, 2};
    for (const BMFontQuad& quad : quads) {
        const Texture2D* page =
            quad.page >= 0 && size_t(quad.page) < pages_.size() ? pages_[size_t(quad.page)].get() : nullptr;
        // Skipped quads make no run, so drawGlyphs can index pages_ and use the page without
        // checking again.
        if (!page || page->getPixelsWide() <= 0 || page->getPixelsHigh() <= 0)
            continue;
        const float tw = float(page->getPixelsWide()), th = float(page->getPixelsHigh());
        const Rect& t = quad.target;
        const Rect& s = quad.source;
        const Vec2 corners[4] = {
            Vec2(t.getMinX(), t.getMinY()) / scale, Vec2(t.getMaxX(), t.getMinY()) / scale,
            Vec2(t.getMinX(), t.getMaxY()) / scale, Vec2(t.getMaxX(), t.getMaxY()) / scale};
        // Picture rows count down while node space counts up, so the bottom corners take the
        // larger v. A source at y 20, 40 high, on a page 200 high gives v 0.3 at the bottom and
        // 0.1 at the top.
        const Vec2 uv[4] = {{s.getMinX() / tw, s.getMaxY() / th},
                            {s.getMaxX() / tw, s.getMaxY() / th},
                            {s.getMinX() / tw, s.getMinY() / th},
                            {s.getMaxX() / tw, s.getMinY() / th}};
        for (const int corner : order)
            glyphVertices_.push_back({corners[corner], uv[corner], Color4B()});
        // A run is a page and its vertex count: three glyphs on page 0 and two on page 1 give (0,
        // 18) and (1, 12).
        if (pageRuns_.empty() || pageRuns_.back().first != quad.page)
            pageRuns_.emplace_back(quad.page, 0);
        pageRuns_.back().second += 6;
    }
    setContentSize(layout.size / scale);
}

// Position and tint are applied to a copy, leaving glyphVertices_ in node space, so moving or
// recolouring the label needs no new layout.
void Label::drawGlyphs(Renderer& renderer, const AffineTransform& toWorld, const Color4B& tint) {
    if (glyphVertices_.empty() || tint.a == 0)
        return;
    worldVertices_.resize(glyphVertices_.size());
    for (size_t i = 0; i < glyphVertices_.size(); ++i) {
        worldVertices_[i] = {toWorld.apply(glyphVertices_[i].position), glyphVertices_[i].texCoord, tint};
    }
    int first = 0;
    for (const auto& [page, count] : pageRuns_) {
        renderer.drawTriangles(pages_[size_t(page)], worldVertices_.data() + first, count);
        first += count;
    }
}

}  // namespace engine
