/*
 * Turns image files and surfaces into RGBA32 surfaces held in memory, and tracks the copies that
 * SDL backends have uploaded from them. Loading reads the size in the header first, refuses what
 * is too large, then decodes, converts and keeps the converted surface. Backend copies are listed
 * by owner and go before the surface they were made from, which is why both a new init and the
 * destructor drop the copies first.
 */
#include "engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/platform/SdlRenderer.h"

namespace engine {

float contentScaleFactor() {
    return 2.f;
}

namespace {

// Most significant byte first: 01 2C gives 1 * 256 + 44 = 300. It holds at most four bytes; more
// would push the first ones out of the result.
std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Walks from the last byte back, so that 2C 01 gives 300 as well.
std::uint32_t littleEndian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// A JPEG's size is in its first start-of-frame segment, after any number of other segments.
bool readJpegSize(std::ifstream& in, long long& width, long long& height) {
    in.seekg(2);
    unsigned char marker[4];
    // Enough segments for any real header; a file of endless tiny segments is not a picture.
    for (int segments = 0; segments < 1024 && in.read(reinterpret_cast<char*>(marker), 4); ++segments) {
        if (marker[0] != 0xFF)
            return false;
        const unsigned kind = marker[1];
        // The length counts its own two bytes but not the marker, so a segment of length 16 has 14
        // bytes left to skip; below 2 the seek would go backwards.
        const std::uint32_t length = bigEndian(marker + 2, 2);
        // C4, C8 and CC lie in the same range but do not start a frame.
        const bool startOfFrame =
            kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (startOfFrame) {
            // One byte of sample precision, then the height before the width.
            unsigned char frame[5];
            if (!in.read(reinterpret_cast<char*>(frame), 5))
                return false;
            height = bigEndian(frame + 1, 2);
            width = bigEndian(frame + 3, 2);
            return true;
        }
        if (length < 2)
            return false;
        in.seekg(static_cast<std::streamoff>(length) - 2, std::ios::cur);
    }
    return false;
}

// Files refused for their size, so asking for it again every frame says so once.
bool firstRefusal(const std::string& path) {
    static std::set<std::string> refused;
    return refused.insert(path).second;
}

}  // namespace

bool Texture2D::readImageSize(const std::string& path, long long& width, long long& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[26] = {};
    // A short file still passes with 10 bytes, enough for a GIF; the PNG, GIF and BMP tests each
    // check that their own fields were read.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) && in.gcount() < 10)
        return false;
    const auto got = static_cast<size_t>(in.gcount());
    // A short read leaves the stream failed, and readJpegSize could not seek in it.
    in.clear();
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature takes 8 bytes and the first chunk's length and type another 8, so the width
    // starts at 16.
    if (got >= 24 && std::equal(kPng, kPng + 8, head)) {
        width = bigEndian(head + 16, 4);
        height = bigEndian(head + 20, 4);
        return true;
    }
    if (got >= 10 && head[0] == 'G' && head[1] == 'I' && head[2] == 'F') {
        width = littleEndian(head + 6, 2);
        height = littleEndian(head + 8, 2);
        return true;
    }
    if (got >= 26 && head[0] == 'B' && head[1] == 'M' && littleEndian(head + 14, 4) >= 40) {
        // Signed: a negative height is a picture stored top row first.
        width = std::llabs(static_cast<std::int32_t>(littleEndian(head + 18, 4)));
        // Widened before llabs, so that even the lowest 32-bit value has a positive counterpart.
        height = std::llabs(static_cast<std::int32_t>(littleEndian(head + 22, 4)));
        return true;
    }
    if (head[0] == 0xFF && head[1] == 0xD8)
        return readJpegSize(in, width, height);
    return false;
}

bool Texture2D::refuseSize(const std::string& path, long long width, long long height) {
    if (width <= kMaxSide && height <= kMaxSide)
        return false;
    if (firstRefusal(path)) {
        log("Texture2D: %s is %lldx%lld pixels; a texture is at most %d on a side", path.c_str(), width,
            height, kMaxSide);
    }
    return true;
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
    // The decoder allocates what the header claims before it finds out the rest is missing.
    long long claimedWidth = 0, claimedHeight = 0;
    if (readImageSize(path, claimedWidth, claimedHeight) && refuseSize(path, claimedWidth, claimedHeight))
        return false;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("Texture2D: cannot load image %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    // Formats whose header is not read above are checked once decoded.
    if (refuseSize(path, loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    // initWithSurface makes its own copy, so the decoded one is freed whether or not that worked;
    // the path is kept only on success.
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
    // Only after the conversion has succeeded: a failed call leaves the earlier picture as it was.
    dropAllBackendCopies();
    releaseSurface();
    surface_ = converted;
    width_ = converted->w;
    height_ = converted->h;
    return true;
}

// A picture of 200 x 100 pixels is 100 x 50 design points.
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
            // The same handle given twice must not be destroyed, as it is stored again just below.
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
        // Taken afresh from the end of the list each time, so no iterator is held while the
        // backend runs; if the entry is already gone by then, dropBackendCopy finds nothing and
        // returns.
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
