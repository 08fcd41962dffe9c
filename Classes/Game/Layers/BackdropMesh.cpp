/*
 * Flattens a ground and up to two vertical shades into opaque quads coloured at their corners.
 * build first lets sameAsLast compare the input with the last call's and keeps the old vertices if
 * nothing changed. Otherwise shadeBands turns each texture row of a shade into a horizontal band,
 * provided rowsAreUniform allows it; the bands' edges cut the ground into strips, each strip gets
 * its blended colour, and neighbouring strips are joined into quads. Input that does not fit this
 * model makes build return false, and the caller has to draw the parts another way.
 */
#include "Game/Layers/BackdropMesh.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace {

// World extents agree to far less than a pixel.
constexpr float kSlack = 0.01f;
// How far (in 0..255 levels) a gradient quad may stray from the strips it stands for.
constexpr float kLevelsOff = 0.5f;
// Strips of one colour in a row that make a flat quad of their own.
constexpr size_t kFlatRun = 8;

// Four bytes a pixel and no bounds check: rowsAreUniform has to have accepted the format and the
// rectangle first. The pitch is in bytes and may exceed 4 x the width.
const Uint8* pixelAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

// Whether each row of the rectangle has a single colour, alpha included, so that height alone
// decides the colour. Only a success is remembered; a refusal is worked out again at the next
// call. The path is compared too, since a new texture can land at a freed one's address.
bool BackdropMesh::rowsAreUniform(const engine::Texture2D* texture, const engine::Rect& rect) {
    if (texture == checkedTexture_ && rect == checkedRect_ && texture->getPath() == checkedPath_)
        return true;
    const SDL_Surface* pixels = texture->getSurface();
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    const int x0 = int(rect.origin.x), y0 = int(rect.origin.y);
    const int w = int(rect.size.width), h = int(rect.size.height);
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > pixels->w || y0 + h > pixels->h)
        return false;
    for (int y = y0; y < y0 + h; ++y) {
        const Uint8* first = pixelAt(pixels, x0, y);
        for (int x = x0 + 1; x < x0 + w; ++x) {
            if (!std::equal(first, first + 4, pixelAt(pixels, x, y)))
                return false;
        }
    }
    checkedTexture_ = texture;
    checkedPath_ = texture->getPath();
    checkedRect_ = rect;
    return true;
}

bool BackdropMesh::shadeBands(const Shade& shade, const engine::Rect& ground, std::vector<Band>& out) {
    out.clear();
    const engine::SpriteFrame* frame = shade.sprite->getSpriteFrame();
    const engine::Texture2D* texture = frame ? frame->getTexture() : nullptr;
    const engine::AffineTransform& t = shade.toWorld;
    // A frame stored rotated has its rows running up the sprite, and a turned sprite has slanted
    // ones; neither gives horizontal bands.
    if (!texture || frame->isRotated() || t.b != 0.f || t.c != 0.f)
        return false;
    const engine::Rect& rect = frame->getRectInPixels();
    if (!rowsAreUniform(texture, rect))
        return false;
    const engine::SpriteQuad quad = shade.sprite->getQuad();
    const engine::Vec2 p0 = t.apply(quad.position[0]), p3 = t.apply(quad.position[3]);
    const float v0 = quad.texCoord[0].y, v3 = quad.texCoord[3].y;
    // The quads of the mesh run the full width of the ground, so the shade must too; equal v or y
    // at both corners would leave the rows without a direction or a height.
    if (std::fabs(std::min(p0.x, p3.x) - ground.getMinX()) > kSlack ||
        std::fabs(std::max(p0.x, p3.x) - ground.getMaxX()) > kSlack || v0 == v3 || p0.y == p3.y) {
        return false;
    }
    const SDL_Surface* pixels = texture->getSurface();
    // Row edges step evenly from the picture's top edge to its bottom one (the smaller v is the top), so a
    // picture drawn at whole pixels per row gives bands on whole pixels.
    const float yTop = v0 < v3 ? p0.y : p3.y, yBottom = v0 < v3 ? p3.y : p0.y;
    const int rows = int(rect.size.height);
    const int x = int(rect.origin.x), y0 = int(rect.origin.y);
    // With 4 rows from 100 down to 92, row 1 runs from 98 to 96. A mirrored shade has yTop below
    // yBottom and its rows climb, hence the min and max below.
    auto edge = [&](int j) { return yTop + (yBottom - yTop) * float(j) / float(rows); };
    for (int j = 0; j < rows; ++j) {
        const Uint8* texel = pixelAt(pixels, x, y0 + j);
        const float a = edge(j), b = edge(j + 1);
        out.push_back({std::min(a, b), std::max(a, b), texel[0] / 255.f * shade.color.r / 255.f,
                       texel[1] / 255.f * shade.color.g / 255.f, texel[2] / 255.f * shade.color.b / 255.f,
                       texel[3] / 255.f * shade.color.a / 255.f});
    }
    std::sort(out.begin(), out.end(), [](const Band& l, const Band& r) { return l.bottom < r.bottom; });
    return true;
}

// Compares and stores in one pass: the new input replaces the old even when it differs. The loop
// does not stop at the first difference because each shade's key still has to be saved. Corners
// are compared in world space, so moving the layer counts as a change.
bool BackdropMesh::sameAsLast(const engine::Rect& ground, const engine::Color3B& groundColor,
                              const Shade* shades, int count) {
    bool same = built_ && ground == lastGround_ && groundColor == lastGroundColor_ && count == lastCount_;
    lastGround_ = ground;
    lastGroundColor_ = groundColor;
    lastCount_ = count;
    for (int i = 0; i < count; ++i) {
        const engine::SpriteFrame* frame = shades[i].sprite->getSpriteFrame();
        const engine::SpriteQuad quad = shades[i].sprite->getQuad();
        ShadeKey key{shades[i].sprite,
                     frame ? frame->getTexture() : nullptr,
                     frame ? frame->getRectInPixels() : engine::Rect(),
                     {shades[i].toWorld.apply(quad.position[0]), shades[i].toWorld.apply(quad.position[3])},
                     {quad.texCoord[0], quad.texCoord[3]},
                     shades[i].color};
        const ShadeKey& last = lastShades_[i];
        same = same && key.sprite == last.sprite && key.texture == last.texture && key.rect == last.rect &&
               key.corners[0] == last.corners[0] && key.corners[1] == last.corners[1] &&
               key.texCoords[0] == last.texCoords[0] && key.texCoords[1] == last.texCoords[1] &&
               key.color == last.color;
        lastShades_[i] = key;
    }
    return same;
}

bool BackdropMesh::build(const engine::Rect& ground, const engine::Color3B& groundColor, const Shade* shades,
                         int count) {
    count = std::min(count, 2);
    if (sameAsLast(ground, groundColor, shades, count))
        return true;
    // Cleared before the work, so that after a refusal the same input is tried again rather than
    // taken for finished.
    built_ = false;
    vertices_.clear();
    edges_.clear();
    edges_.push_back(ground.getMinY());
    edges_.push_back(ground.getMaxY());
    for (int i = 0; i < count; ++i) {
        if (!shadeBands(shades[i], ground, bands_[i]))
            return false;
        for (const Band& band : bands_[i]) {
            // Bands outside the ground collapse onto its border here and vanish with the
            // duplicates, so every strip left has a height above zero.
            edges_.push_back(std::clamp(band.bottom, ground.getMinY(), ground.getMaxY()));
            edges_.push_back(std::clamp(band.top, ground.getMinY(), ground.getMaxY()));
        }
    }
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());

    // The colour of each strip between two edges, as the parts drawn one over the other give it.
    rows_.clear();
    size_t cursor[2] = {0, 0};
    for (size_t e = 0; e + 1 < edges_.size(); ++e) {
        const float bottom = edges_[e], top = edges_[e + 1];
        // No edge lies inside a strip, so its middle speaks for all of it. With a ground from 0 to
        // 100 and one band from 60 to 100, the middles are 30 and 80, and only the second takes
        // the band's colour.
        const float mid = (bottom + top) / 2;
        float r = groundColor.r / 255.f, g = groundColor.g / 255.f, b = groundColor.b / 255.f;
        for (int i = 0; i < count; ++i) {
            const std::vector<Band>& bands = bands_[i];
            size_t& k = cursor[i];
            // The middles rise and shadeBands sorted the bands upwards, so the cursor never has to
            // go back.
            while (k < bands.size() && bands[k].top <= mid)
                ++k;
            if (k < bands.size() && bands[k].bottom <= mid) {
                const Band& band = bands[k];
                // The band is laid over what is below it, shade 0 first: a white ground under a
                // black band of alpha 0.25 gives 0.75, stored as 191.
                r = band.r * band.a + r * (1 - band.a);
                g = band.g * band.a + g * (1 - band.a);
                b = band.b * band.a + b * (1 - band.a);
            }
        }
        rows_.push_back({bottom, top, {toByte(r), toByte(g), toByte(b)}});
    }

    // Strips joined into as few gradient quads as keep every strip's middle within half a level of its
    // colour: a smooth shade takes a handful, so the mesh is cheap to rasterise as well as to fill.
    const float left = ground.getMinX(), right = ground.getMaxX();
    // A quad runs evenly from the first strip's colour at its bottom edge to the last one's at its
    // top. Two strips of equal height sit at t = 0.25 and 0.75: levels 100 and 101 are drawn as
    // 100.25 and 100.75 and fit, while 100 and 103 start at 100.75, which is 0.75 off, and do not.
    auto fits = [&](size_t from, size_t to) {
        const Row& first = rows_[from];
        const Row& last = rows_[to];
        const float height = last.top - first.bottom;
        for (size_t k = from; k <= to; ++k) {
            const float t = ((rows_[k].bottom + rows_[k].top) / 2 - first.bottom) / height;
            for (int c = 0; c < 3; ++c) {
                const float drawn = first.color[c] + (last.color[c] - first.color[c]) * t;
                if (std::fabs(drawn - rows_[k].color[c]) > kLevelsOff)
                    return false;
            }
        }
        return true;
    };
    auto sameColor = [&](size_t a, size_t b) {
        return std::equal(rows_[a].color, rows_[a].color + 3, rows_[b].color);
    };
    // Where the next run of kFlatRun strips of one colour starts: a gradient stops there, and the run is one
    // flat quad (the renderer may clear the frame to the largest one instead of filling it).
    auto flatRunAt = [&](size_t at) {
        if (at + kFlatRun > rows_.size())
            return false;
        for (size_t k = at + 1; k < at + kFlatRun; ++k) {
            if (!sameColor(at, k))
                return false;
        }
        return true;
    };
    for (size_t from = 0; from < rows_.size();) {
        size_t to = from;
        if (flatRunAt(from)) {
            while (to + 1 < rows_.size() && sameColor(from, to + 1))
                ++to;
        } else {
            // Each longer span is tested again from its first strip, as a new end colour changes
            // the slope for all of them.
            while (to + 1 < rows_.size() && !flatRunAt(to + 1) && fits(from, to + 1))
                ++to;
        }
        const Row& first = rows_[from];
        const Row& last = rows_[to];
        const engine::Color4B low(first.color[0], first.color[1], first.color[2], 255);
        const engine::Color4B high(last.color[0], last.color[1], last.color[2], 255);
        const engine::Vertex quad[6] = {
            {{left, first.bottom}, {}, low}, {{right, first.bottom}, {}, low}, {{left, last.top}, {}, high},
            {{left, last.top}, {}, high},    {{right, first.bottom}, {}, low}, {{right, last.top}, {}, high},
        };
        vertices_.insert(vertices_.end(), std::begin(quad), std::end(quad));
        from = to + 1;
    }
    // A ground without height leaves one edge, no strips and no vertices, and counts as a refusal.
    built_ = !vertices_.empty();
    return built_;
}
