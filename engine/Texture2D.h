// Texture2D: an image in memory (an RGBA32 SDL surface) that backends upload on first use. Keeping the
// surface means headless and null runs need no GPU, and screenshots read the same pixels everywhere.
#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderer;

// Texture pixels per design point, as the director has it (2 for the game's 2x pictures).
float contentScaleFactor();

class Texture2D : public Ref {
public:
    // The largest side of a texture read from a file (the game's own pictures are far smaller). A larger
    // image is refused, with one log line per file, before it is decoded.
    static constexpr int kMaxSide = 4096;

    // The size a PNG, GIF, BMP or JPEG header claims, read without decoding; false for other formats or a
    // header cut short.
    static bool readImageSize(const std::string& path, long long& width, long long& height);

    // Autoreleased; nullptr and a log line when the file cannot be read.
    static Texture2D* createWithFile(const std::string& path);
    // Copies the surface (converted to RGBA32); the caller keeps its own.
    static Texture2D* createWithSurface(const SDL_Surface* surface);

    Texture2D() = default;
    ~Texture2D() override;

    bool initWithFile(const std::string& path);
    bool initWithSurface(const SDL_Surface* surface);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    // In design points: pixels divided by the content scale factor.
    Size getContentSize() const;

    // RGBA32 pixels; null only before a successful init.
    SDL_Surface* getSurface() const { return surface_; }
    // The file it was loaded from, empty for a surface.
    const std::string& getPath() const { return path_; }

private:
    friend class SdlRenderer;
    // One uploaded copy per SDL backend; whichever of texture and backend goes first drops it.
    struct BackendCopy {
        SdlRenderer* owner;
        SDL_Texture* texture;
    };
    SDL_Texture* findBackendCopy(const SdlRenderer* owner) const;
    void addBackendCopy(SdlRenderer* owner, SDL_Texture* texture);
    void dropBackendCopy(const SdlRenderer* owner);  // destroys the SDL texture too
    void dropAllBackendCopies();
    void releaseSurface();
    // True, with a log line the first time for this file, when the size is beyond kMaxSide.
    static bool refuseSize(const std::string& path, long long width, long long height);

    SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    std::vector<BackendCopy> backendCopies_;
};

}  // namespace engine
