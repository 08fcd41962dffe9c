// Texture2D: an image in memory (an RGBA32 SDL surface) that backends upload on first use. Keeping the
// surface means headless and null runs need no GPU, and screenshots read the same pixels everywhere.
#pragma once

#include <memory>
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

    Texture2D();
    ~Texture2D() override;

    bool initWithFile(const std::string& path);
    // A PNG's size is read now and its pixels are decoded on a worker thread, so several pictures decode at
    // once and start-up need not wait for those its first frame does not show; the first getSurface() waits
    // for them. Anything but a readable PNG header loads at once, as initWithFile does.
    bool initWithFileInBackground(const std::string& path);
    bool initWithSurface(const SDL_Surface* surface);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    // In design points: pixels divided by the content scale factor.
    Size getContentSize() const;

    // RGBA32 pixels (waiting for a background decode); null before a successful init, or when a background
    // decode failed (logged).
    SDL_Surface* getSurface() const {
        if (decoding_)
            finishDecoding();
        return surface_;
    }
    // Until every background decode started so far has ended, wanted or not (benchmarks between runs).
    static void waitForBackgroundDecodes();
    // A background decode is still running (false once getSurface() has waited for it).
    bool isDecoding() const { return decoding_ != nullptr; }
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
    // Takes the surface as the texture's own, converting it only when it is not RGBA32 already.
    bool adoptSurface(SDL_Surface* loaded);
    void finishDecoding() const;
    // True, with a log line the first time for this file, when the size is beyond kMaxSide.
    static bool refuseSize(const std::string& path, long long width, long long height);

    struct Decoding;
    // Mutable: waiting for the pixels is part of reading them.
    mutable std::unique_ptr<Decoding> decoding_;
    mutable SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
    std::vector<BackendCopy> backendCopies_;
};

}  // namespace engine
