// SdlRenderer: draws through an SDL_Renderer, either a window's or SDL's software renderer on a surface
// (headless screenshots). Design points (y up) map to pixels at one scale, letterboxed with black bars so
// the portrait frame stays centred whatever the target's aspect.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/Renderer.h"

namespace engine {

class Texture2D;

class SdlRenderer : public Renderer {
public:
    // nullptr and a log line when SDL refuses.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
    static std::unique_ptr<SdlRenderer> createSoftware(int widthPixels, int heightPixels);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const Size& designSize, const Color4B& clear) override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int count) override;
    void fillFrame(const Color4B& color) override;
    // Sends the last batch; a window target then shows the frame.
    void endFrame() override;
    int getBatchCount() const override { return batchCount_; }
    // Triangles sent in the last frame; those wholly off the frame are not.
    int getTriangleCount() const { return triangleCount_; }

    // An opaque backdrop of gradient bands over the whole frame, drawn first, can go out as one quad with a
    // texture of one texel per pixel row instead of its bands: the pixels the software target gives the
    // bands, but a rasteriser on the CPU (llvmpipe) pays per triangle and per tile each thin band crosses.
    // On by default for a window; the software target fills its bands row by row and keeps them.
    void setBackdropAsColumn(bool on) { backdropAsColumn_ = on; }
    bool getBackdropAsColumn() const { return backdropAsColumn_; }
    // The last frame's backdrop went out as a column.
    bool getDrewBackdropAsColumn() const { return drewColumn_; }

    // A window's back buffer is gone once shown, so a window keeps a copy of each frame only when asked.
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    // PNG of the last finished frame (software target: its surface). False and a log line on failure.
    bool saveScreenshot(const std::string& path) const;

    // The software target's pixels (RGB888); null for a window.
    SDL_Surface* getSurface() const { return surface_; }
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // Where the design frame lies in the target's pixels, and pixels per design point (last beginFrame).
    const SDL_Rect& getFrameRect() const { return frameRect_; }
    float getPixelsPerPoint() const { return scale_; }
    // Target pixels (y down) to design points (y up).
    Vec2 pixelToDesign(const Vec2& pixel) const;

    // Called by a texture that is going away.
    void forgetTexture(const Texture2D* texture);

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    void flush();
    // The clear beginFrame asked for, done before the first batch goes out unless that batch hides it.
    // True when it drew the pending batch itself (as a column).
    bool clearUnlessCovered();
    bool pendingCoversFrame();
    bool takeLargestFlatPart(Color4B& color);
    const std::vector<SDL_Vertex>& flatRows();
    bool sameBackdropAsLast() const;
    bool paintColumn();
    bool uploadColumn();
    bool takeFlatRows(Color4B& color);
    void drawColumn();
    SDL_Texture* textureFor(const Texture2D* texture);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;    // owned; software target only
    SDL_Surface* lastFrame_ = nullptr;  // owned; window copy when kept
    bool keepLastFrame_ = false;

    Size designSize_;
    SDL_Rect frameRect_{0, 0, 0, 0};
    int targetHeight_ = 0;
    float scale_ = 1.f;

    const Texture2D* pendingTexture_ = nullptr;
    SDL_Texture* pendingSdlTexture_ = nullptr;
    std::vector<SDL_Vertex> pending_;  // reused frame after frame
    bool pendingOpaque_ = false;       // untextured, every vertex at full alpha
    bool clearPending_ = false;
    Color4B clearColor_;
    std::vector<std::pair<float, float>> spans_;  // reused: rows the first batch covers
    std::vector<SDL_Vertex> flat_;                // reused: gradients as flat rows (software)
    std::vector<Texture2D*> uploaded_;            // textures holding a copy made by this renderer
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    bool backdropAsColumn_;
    bool drewColumn_ = false;
    std::unique_ptr<SDL_Texture, TextureDeleter> columnTexture_;
    int columnRows_ = 0;
    std::vector<Uint32> column_;            // reused: the backdrop's row colours (ARGB)
    std::vector<Uint32> columnShown_;       // what the texture holds
    int clearedFrom_ = 0, clearedTo_ = 0;   // rows of the column the clear paints
    std::vector<SDL_Vertex> lastBackdrop_;  // the batch the column was painted from
    SDL_Rect lastBackdropFrame_{0, 0, 0, 0};
    int batchCount_ = 0;
    int triangleCount_ = 0;
};

}  // namespace engine
