#include "engine/platform/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/LoadTimes.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) {
        log("SdlRenderer: no window");
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        log("SdlRenderer: cannot create a window renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        log("SdlRenderer: bad target size %dx%d", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        log("SdlRenderer: cannot create a %dx%d surface: %s", widthPixels, heightPixels, SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("SdlRenderer: cannot create a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), backdropAsColumn_(surface == nullptr) {
    pending_.reserve(6 * 256);
}

SdlRenderer::~SdlRenderer() {
    // Textures outlive us here: take our copies back before SDL frees them with the renderer.
    for (Texture2D* texture : uploaded_)
        texture->dropBackendCopy(this);
    uploaded_.clear();
    columnTexture_.reset();
    lastBackdrop_.clear();
    SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (lastFrame_)
        SDL_FreeSurface(lastFrame_);
}

void SdlRenderer::beginFrame(const Size& designSize, const Color4B& clear) {
    batchCount_ = 0;
    triangleCount_ = 0;
    pending_.clear();
    pendingTexture_ = nullptr;
    pendingSdlTexture_ = nullptr;
    designSize_ = designSize;

    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        log("SdlRenderer: no output size: %s", SDL_GetError());
    }
    targetHeight_ = height;
    if (designSize.width > 0 && designSize.height > 0) {
        scale_ = std::min(width / designSize.width, height / designSize.height);
    } else {
        scale_ = 1.f;
    }
    const int frameW = int(std::lround(designSize.width * scale_));
    const int frameH = int(std::lround(designSize.height * scale_));
    frameRect_ = {(width - frameW) / 2, (height - frameH) / 2, frameW, frameH};

    clearColor_ = clear;
    clearPending_ = true;
    drewColumn_ = false;
    // Nothing spills onto the bars.
    SDL_RenderSetClipRect(renderer_, &frameRect_);
}

namespace {

// Two triangles that tile an axis-aligned rectangle, and that rectangle.
bool isRectangle(const SDL_Vertex* v, float& x0, float& y0, float& x1, float& y1) {
    x0 = x1 = v[0].position.x;
    y0 = y1 = v[0].position.y;
    for (int k = 1; k < 6; ++k) {
        x0 = std::min(x0, v[k].position.x), x1 = std::max(x1, v[k].position.x);
        y0 = std::min(y0, v[k].position.y), y1 = std::max(y1, v[k].position.y);
    }
    for (int k = 0; k < 6; ++k) {
        const SDL_FPoint& p = v[k].position;
        if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1))
            return false;
    }
    double area = 0;
    for (int t = 0; t < 6; t += 3) {
        const SDL_FPoint& a = v[t].position;
        const SDL_FPoint& b = v[t + 1].position;
        const SDL_FPoint& c = v[t + 2].position;
        area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
    }
    const double box = double(x1 - x0) * double(y1 - y0);
    return box > 0 && std::fabs(area - box) <= box * 1e-4;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool oneColor(const SDL_Vertex* v) {
    for (int k = 1; k < 6; ++k) {
        if (!sameColor(v[k].color, v[0].color))
            return false;
    }
    return true;
}

// A rectangle from y0 to y1 whose colour runs only from its top edge (`high`) to its bottom one (`low`).
bool verticalColors(const SDL_Vertex* v, float y0, SDL_Color& high, SDL_Color& low) {
    bool haveHigh = false, haveLow = false;
    for (int k = 0; k < 6; ++k) {
        const bool top = v[k].position.y == y0;
        SDL_Color& edge = top ? high : low;
        bool& have = top ? haveHigh : haveLow;
        if (!have)
            edge = v[k].color;
        else if (!sameColor(edge, v[k].color))
            return false;
        have = true;
    }
    return haveHigh && haveLow;
}

// The colour a vertical gradient gives the pixel row whose centre is at `centre`.
SDL_Color rowColor(const SDL_Color& high, const SDL_Color& low, float y0, float y1, float centre) {
    const float t = std::clamp((centre - y0) / (y1 - y0), 0.f, 1.f);
    auto mix = [&](Uint8 a, Uint8 b) { return Uint8(std::lround(a + (float(b) - float(a)) * t)); };
    return SDL_Color{mix(high.r, low.r), mix(high.g, low.g), mix(high.b, low.b), 255};
}

}  // namespace

bool SdlRenderer::clearUnlessCovered() {
    if (!clearPending_)
        return false;
    clearPending_ = false;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const bool bars = frameRect_.w < width || frameRect_.h < height;
    // A backdrop over the whole frame hides the clear. As a column it needs none; otherwise its largest
    // one-colour part is what the frame is cleared to instead (a clear costs next to nothing on OpenGL, a
    // fill costs every pixel).
    Color4B color = clearColor_;
    bool paint = true;
    bool asColumn = false;
    clearedFrom_ = clearedTo_ = 0;  // with bars the column is drawn whole
    if (sameBackdropAsLast()) {
        // The column and its texture are as the last frame left them.
        asColumn = true;
        paint = !bars && takeFlatRows(color);
    } else if (pendingCoversFrame()) {
        asColumn = backdropAsColumn_ && paintColumn() && uploadColumn();
        if (asColumn) {
            lastBackdrop_ = pending_;
            lastBackdropFrame_ = frameRect_;
        }
        // A clear is all but free; every drawn pixel is shaded. With bars the frame is filled, not cleared.
        paint = asColumn ? !bars && takeFlatRows(color) : takeLargestFlatPart(color);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (!bars) {
        if (paint) {
            // No bars: one clear is all (a full-frame fill costs as much as the clear again in software).
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 255);
            SDL_RenderClear(renderer_);
        }
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (paint) {
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 255);
            SDL_RenderFillRect(renderer_, &frameRect_);
        }
    }
    SDL_RenderSetClipRect(renderer_, &frameRect_);
    if (asColumn)
        drawColumn();
    drewColumn_ = asColumn;
    return asColumn;
}

// The pending batch is opaque colour made of axis-aligned rectangles (two triangles each) that together
// cover the design frame.
bool SdlRenderer::pendingCoversFrame() {
    if (!pendingOpaque_ || pending_.empty() || pending_.size() % 6 != 0)
        return false;
    const float left = float(frameRect_.x), right = float(frameRect_.x + frameRect_.w);
    const float top = float(frameRect_.y), bottom = float(frameRect_.y + frameRect_.h);
    spans_.clear();
    for (size_t i = 0; i < pending_.size(); i += 6) {
        float x0, y0, x1, y1;
        if (!isRectangle(pending_.data() + i, x0, y0, x1, y1) || x0 > left || x1 < right)
            return false;
        spans_.emplace_back(y0, y1);
    }
    std::sort(spans_.begin(), spans_.end());
    float reached = top;
    for (const auto& [from, to] : spans_) {
        if (from > reached)
            return false;
        reached = std::max(reached, to);
    }
    return reached >= bottom;
}

// Of a covering batch: the colour of its tallest one-colour rectangles, which leave the batch (the clear
// paints them). False when no part is of one colour.
bool SdlRenderer::takeLargestFlatPart(Color4B& color) {
    SDL_Color best{};
    float bestHeight = 0;
    for (size_t i = 0; i < pending_.size(); i += 6) {
        const SDL_Vertex* v = pending_.data() + i;
        if (!oneColor(v))
            continue;
        float height = 0;
        for (size_t j = 0; j < pending_.size(); j += 6) {
            const SDL_Vertex* w = pending_.data() + j;
            if (oneColor(w) && sameColor(w[0].color, v[0].color)) {
                float x0, y0, x1, y1;
                isRectangle(w, x0, y0, x1, y1);
                height += y1 - y0;
            }
        }
        if (height > bestHeight) {
            bestHeight = height;
            best = v[0].color;
        }
        // A backdrop has a few flat parts at most; the first ones give the answer.
        if (i >= 6 * 8)
            break;
    }
    if (bestHeight <= 0)
        return false;
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); i += 6) {
        if (oneColor(pending_.data() + i) && sameColor(pending_[i].color, best))
            continue;
        std::copy(pending_.begin() + long(i), pending_.begin() + long(i) + 6, pending_.begin() + long(kept));
        kept += 6;
    }
    pending_.resize(kept);
    color = Color4B(best.r, best.g, best.b, 255);
    return true;
}

// SDL's software renderer works out a colour per pixel for a gradient but fills a one-colour rectangle
// straight: an opaque rectangle whose colour runs only from its top to its bottom goes out as one flat
// rectangle per pixel row (rows on whole pixels, so neighbours neither gap nor overlap).
const std::vector<SDL_Vertex>& SdlRenderer::flatRows() {
    flat_.clear();
    for (size_t i = 0; i < pending_.size(); i += 6) {
        const SDL_Vertex* v = pending_.data() + i;
        float x0, y0, x1, y1;
        SDL_Color high{}, low{};
        const bool vertical = pending_.size() % 6 == 0 && isRectangle(v, x0, y0, x1, y1) && !oneColor(v) &&
                              verticalColors(v, y0, high, low);
        if (!vertical) {
            flat_.insert(flat_.end(), v, v + 6);
            continue;
        }
        const int from = int(std::lround(y0)), to = int(std::lround(y1));
        for (int row = from; row < to; ++row) {
            const SDL_Color c = rowColor(high, low, y0, y1, float(row) + 0.5f);
            const float top = float(row), bottom = float(row + 1);
            const SDL_Vertex quad[6] = {{{x0, bottom}, c, {}}, {{x1, bottom}, c, {}}, {{x0, top}, c, {}},
                                        {{x0, top}, c, {}},    {{x1, bottom}, c, {}}, {{x1, top}, c, {}}};
            flat_.insert(flat_.end(), std::begin(quad), std::end(quad));
        }
    }
    return flat_;
}

// The covering backdrop, one texel per pixel row of the frame: each row takes the colour its centre gets
// from the last rectangle over it, rounded as the software target's flat rows are. False when a
// rectangle's colour also runs across.
bool SdlRenderer::paintColumn() {
    const int rows = frameRect_.h;
    if (rows <= 0)
        return false;
    column_.assign(size_t(rows), 0);
    lastBackdrop_.clear();
    const float top = float(frameRect_.y);
    for (size_t i = 0; i < pending_.size(); i += 6) {
        const SDL_Vertex* v = pending_.data() + i;
        float x0, y0, x1, y1;
        SDL_Color high{}, low{};
        if (!isRectangle(v, x0, y0, x1, y1) || !verticalColors(v, y0, high, low))
            return false;
        // The rows whose centres lie in [y0, y1).
        const int from = std::max(0, int(std::ceil(y0 - 0.5f - top)));
        const int to = std::min(rows, int(std::ceil(y1 - 0.5f - top)));
        for (int row = from; row < to; ++row) {
            const SDL_Color c = rowColor(high, low, y0, y1, top + float(row) + 0.5f);
            column_[size_t(row)] = 0xff000000u | Uint32(c.r) << 16 | Uint32(c.g) << 8 | Uint32(c.b);
        }
    }
    return true;
}

// The pending batch is the backdrop the last frame drew as a column, on the same frame: a stage's backdrop
// stays for seconds, and checking it again costs more than comparing it.
bool SdlRenderer::sameBackdropAsLast() const {
    return backdropAsColumn_ && !pendingSdlTexture_ && pendingOpaque_ && columnTexture_ &&
           !lastBackdrop_.empty() && pending_.size() == lastBackdrop_.size() &&
           SDL_RectEquals(&frameRect_, &lastBackdropFrame_) &&
           std::memcmp(pending_.data(), lastBackdrop_.data(), pending_.size() * sizeof(SDL_Vertex)) == 0;
}

// The column into its texture, sent again only when it changed (a backdrop mostly stays as it is).
bool SdlRenderer::uploadColumn() {
    const int rows = int(column_.size());
    if (!columnTexture_ || columnRows_ != rows) {
        columnTexture_.reset(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, rows));
        columnRows_ = rows;
        columnShown_.clear();
        if (!columnTexture_) {
            log("SdlRenderer: no backdrop texture of %d rows, drawing its quads: %s", rows, SDL_GetError());
            backdropAsColumn_ = false;
            return false;
        }
        SDL_SetTextureBlendMode(columnTexture_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(columnTexture_.get(), SDL_ScaleModeNearest);
    }
    if (column_ != columnShown_) {
        if (SDL_UpdateTexture(columnTexture_.get(), nullptr, column_.data(), int(sizeof(Uint32))) != 0) {
            log("SdlRenderer: cannot fill the backdrop texture: %s", SDL_GetError());
            return false;
        }
        columnShown_ = column_;
    }
    return true;
}

// Of a column: its longest run of one-colour rows, when tall enough to be worth a clear, which then
// paints them (the column is drawn above and below it). False when there is none.
bool SdlRenderer::takeFlatRows(Color4B& color) {
    // A tile of the rasteriser (llvmpipe's are 64 pixels) and more: a shorter run saves next to nothing.
    constexpr int kLeastRows = 64;
    const int rows = int(column_.size());
    int bestFrom = 0, bestTo = 0;
    for (int from = 0; from < rows;) {
        int to = from + 1;
        while (to < rows && column_[size_t(to)] == column_[size_t(from)])
            ++to;
        if (to - from > bestTo - bestFrom)
            bestFrom = from, bestTo = to;
        from = to;
    }
    if (bestTo - bestFrom < kLeastRows)
        return false;
    clearedFrom_ = bestFrom;
    clearedTo_ = bestTo;
    const Uint32 argb = column_[size_t(bestFrom)];
    color = Color4B(Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), 255);
    return true;
}

// The column stretched over the frame, but for the rows the clear painted: nearest sampling gives each
// pixel row its own texel.
void SdlRenderer::drawColumn() {
    const int parts[2][2] = {{0, clearedFrom_}, {clearedTo_, int(column_.size())}};
    for (const auto& [from, to] : parts) {
        if (to <= from)
            continue;
        const SDL_Rect source{0, from, 1, to - from};
        const SDL_Rect target{frameRect_.x, frameRect_.y + from, frameRect_.w, to - from};
        if (SDL_RenderCopy(renderer_, columnTexture_.get(), &source, &target) != 0)
            log("SdlRenderer: drawing failed: %s", SDL_GetError());
    }
}

void SdlRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, int count) {
    if (!vertices || count < 3)
        return;
    count -= count % 3;
    if (texture != pendingTexture_ || pending_.empty()) {
        flush();
        // Uploading now registers us with the texture, so it tells us before it goes.
        pendingSdlTexture_ = texture ? textureFor(texture) : nullptr;
        pendingTexture_ = texture;
        pendingOpaque_ = texture == nullptr;
        if (texture && !pendingSdlTexture_)
            return;
    }
    const float left = float(frameRect_.x), right = float(frameRect_.x + frameRect_.w);
    const float top = float(frameRect_.y), bottom = float(frameRect_.y + frameRect_.h);
    const size_t start = pending_.size();
    pending_.resize(start + size_t(count));
    size_t kept = start;
    for (int i = 0; i < count; i += 3) {
        SDL_Vertex* out = pending_.data() + kept;
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = vertices[i + k];
            out[k].position.x = left + v.position.x * scale_;
            out[k].position.y = bottom - v.position.y * scale_;
            out[k].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            out[k].tex_coord.x = v.texCoord.x;
            out[k].tex_coord.y = v.texCoord.y;
        }
        // Wholly beyond one edge of the frame it colours no pixel: the rasteriser need not set it up (a
        // stage's rope and rain start off the screen).
        auto beyond = [out](auto&& outside) { return outside(out[0]) && outside(out[1]) && outside(out[2]); };
        if (beyond([&](const SDL_Vertex& v) { return v.position.x <= left; }) ||
            beyond([&](const SDL_Vertex& v) { return v.position.x >= right; }) ||
            beyond([&](const SDL_Vertex& v) { return v.position.y <= top; }) ||
            beyond([&](const SDL_Vertex& v) { return v.position.y >= bottom; })) {
            continue;
        }
        pendingOpaque_ =
            pendingOpaque_ && out[0].color.a == 255 && out[1].color.a == 255 && out[2].color.a == 255;
        kept += 3;
    }
    pending_.resize(kept);
    triangleCount_ += int(kept - start) / 3;
}

void SdlRenderer::fillFrame(const Color4B& color) {
    const float w = designSize_.width, h = designSize_.height;
    const Vertex quad[6] = {{{0, 0}, {}, color}, {{w, 0}, {}, color}, {{0, h}, {}, color},
                            {{w, 0}, {}, color}, {{w, h}, {}, color}, {{0, h}, {}, color}};
    drawTriangles(nullptr, quad, 6);
}

void SdlRenderer::endFrame() {
    flush();
    clearUnlessCovered();  // nothing was drawn
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (surface_)
        return;
    if (keepLastFrame_) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        if (!lastFrame_ || lastFrame_->w != width || lastFrame_->h != height) {
            if (lastFrame_)
                SDL_FreeSurface(lastFrame_);
            lastFrame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        }
        if (lastFrame_ && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, lastFrame_->pixels,
                                               lastFrame_->pitch) != 0) {
            log("SdlRenderer: cannot read the frame back: %s", SDL_GetError());
        }
    }
    SDL_RenderPresent(renderer_);
}

bool SdlRenderer::saveScreenshot(const std::string& path) const {
    SDL_Surface* pixels = surface_ ? surface_ : lastFrame_;
    if (!pixels) {
        log("SdlRenderer: no frame kept for a screenshot to %s", path.c_str());
        return false;
    }
    if (IMG_SavePNG(pixels, path.c_str()) != 0) {
        log("SdlRenderer: cannot write screenshot %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

Vec2 SdlRenderer::pixelToDesign(const Vec2& pixel) const {
    if (scale_ <= 0.f)
        return {};
    return {(pixel.x - frameRect_.x) / scale_, (frameRect_.y + frameRect_.h - pixel.y) / scale_};
}

void SdlRenderer::forgetTexture(const Texture2D* texture) {
    // A texture can die mid-frame (its last sprite removed); its triangles go out while it still exists.
    if (texture == pendingTexture_) {
        flush();
        pendingTexture_ = nullptr;
        pendingSdlTexture_ = nullptr;
    }
    uploaded_.erase(std::remove(uploaded_.begin(), uploaded_.end(), texture), uploaded_.end());
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    if (SDL_Texture* existing = texture->findBackendCopy(this))
        return existing;
    SDL_Surface* surface = texture->getSurface();
    if (!surface)
        return nullptr;
    const auto start = std::chrono::steady_clock::now();
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, surface);
    addUploadTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!made) {
        log("SdlRenderer: cannot upload texture %s: %s", texture->getPath().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    auto* owner = const_cast<Texture2D*>(texture);
    owner->addBackendCopy(this, made);
    if (std::find(uploaded_.begin(), uploaded_.end(), owner) == uploaded_.end())
        uploaded_.push_back(owner);
    return made;
}

void SdlRenderer::flush() {
    if (pending_.empty())
        return;
    ++batchCount_;
    if (clearUnlessCovered()) {
        pending_.clear();
        return;
    }
    // Opaque colour needs no blending, and SDL's software renderer then fills instead of blending.
    if (!pendingSdlTexture_)
        SDL_SetRenderDrawBlendMode(renderer_, pendingOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const std::vector<SDL_Vertex>& send =
        !pendingSdlTexture_ && pendingOpaque_ && surface_ ? flatRows() : pending_;
    if (!send.empty() &&
        SDL_RenderGeometry(renderer_, pendingSdlTexture_, send.data(), int(send.size()), nullptr, 0) != 0) {
        log("SdlRenderer: drawing failed: %s", SDL_GetError());
    }
    pending_.clear();
}

}  // namespace engine
