#include "engine/platform/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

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
    : renderer_(renderer), surface_(surface) {
    pending_.reserve(6 * 256);
}

SdlRenderer::~SdlRenderer() {
    // Textures outlive us here: take our copies back before SDL frees them with the renderer.
    for (Texture2D* texture : uploaded_)
        texture->dropBackendCopy(this);
    uploaded_.clear();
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

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (frameW >= width && frameH >= height) {
        // No bars: one clear is all (a full-frame fill costs as much as the clear again in software).
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderClear(renderer_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
        SDL_RenderFillRect(renderer_, &frameRect_);
    }
    // Nothing spills onto the bars.
    SDL_RenderSetClipRect(renderer_, &frameRect_);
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
        if (texture && !pendingSdlTexture_)
            return;
    }
    const float left = float(frameRect_.x);
    const float bottom = float(frameRect_.y + frameRect_.h);
    const size_t start = pending_.size();
    pending_.resize(start + size_t(count));
    SDL_Vertex* out = pending_.data() + start;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        out[i].position.x = left + v.position.x * scale_;
        out[i].position.y = bottom - v.position.y * scale_;
        out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord.x = v.texCoord.x;
        out[i].tex_coord.y = v.texCoord.y;
    }
    triangleCount_ += count / 3;
}

void SdlRenderer::fillFrame(const Color4B& color) {
    const float w = designSize_.width, h = designSize_.height;
    const Vertex quad[6] = {{{0, 0}, {}, color}, {{w, 0}, {}, color}, {{0, h}, {}, color},
                            {{w, 0}, {}, color}, {{w, h}, {}, color}, {{0, h}, {}, color}};
    drawTriangles(nullptr, quad, 6);
}

void SdlRenderer::endFrame() {
    flush();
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
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, surface);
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
    if (!pendingSdlTexture_)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, pendingSdlTexture_, pending_.data(), int(pending_.size()), nullptr,
                           0) != 0) {
        log("SdlRenderer: drawing failed: %s", SDL_GetError());
    }
    ++batchCount_;
    pending_.clear();
}

}  // namespace engine
