#include "engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/platform/SdlRenderer.h"

namespace engine {

float contentScaleFactor() {
    return 2.f;
}

Texture2D* Texture2D::createWithFile(const std::string& path) {
    return createAutoreleased(new Texture2D, [&](Texture2D* t) { return t->initWithFile(path); });
}

Texture2D* Texture2D::createWithSurface(const SDL_Surface* surface) {
    return createAutoreleased(new Texture2D, [&](Texture2D* t) { return t->initWithSurface(surface); });
}

Texture2D::~Texture2D() {
    dropAllBackendCopies();
    releaseSurface();
}

bool Texture2D::initWithFile(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("Texture2D: cannot load image %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    const bool ok = initWithSurface(loaded);
    SDL_FreeSurface(loaded);
    if (ok)
        path_ = path;
    return ok;
}

bool Texture2D::initWithSurface(const SDL_Surface* surface) {
    if (!surface) {
        log("Texture2D: no surface given");
        return false;
    }
    SDL_Surface* converted =
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(surface), SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) {
        log("Texture2D: cannot convert surface: %s", SDL_GetError());
        return false;
    }
    // The copy's alpha is the picture's alpha, not a blend over whatever the converter assumed.
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
    dropAllBackendCopies();
    releaseSurface();
    surface_ = converted;
    width_ = converted->w;
    height_ = converted->h;
    return true;
}

Size Texture2D::getContentSize() const {
    return getContentSizeInPixels() / contentScaleFactor();
}

SDL_Texture* Texture2D::findBackendCopy(const SdlRenderer* owner) const {
    for (const BackendCopy& copy : backendCopies_) {
        if (copy.owner == owner)
            return copy.texture;
    }
    return nullptr;
}

void Texture2D::addBackendCopy(SdlRenderer* owner, SDL_Texture* texture) {
    for (BackendCopy& copy : backendCopies_) {
        if (copy.owner == owner) {
            if (copy.texture && copy.texture != texture)
                SDL_DestroyTexture(copy.texture);
            copy.texture = texture;
            return;
        }
    }
    backendCopies_.push_back({owner, texture});
}

void Texture2D::dropBackendCopy(const SdlRenderer* owner) {
    auto it = std::find_if(backendCopies_.begin(), backendCopies_.end(),
                           [&](const BackendCopy& c) { return c.owner == owner; });
    if (it == backendCopies_.end())
        return;
    if (it->texture)
        SDL_DestroyTexture(it->texture);
    backendCopies_.erase(it);
}

void Texture2D::dropAllBackendCopies() {
    // Each backend first sends any triangles it still holds for us, then the copy goes.
    while (!backendCopies_.empty()) {
        SdlRenderer* owner = backendCopies_.back().owner;
        owner->forgetTexture(this);
        dropBackendCopy(owner);
    }
}

void Texture2D::releaseSurface() {
    if (surface_)
        SDL_FreeSurface(surface_);
    surface_ = nullptr;
    width_ = height_ = 0;
}

}  // namespace engine
