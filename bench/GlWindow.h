// A window with SDL's OpenGL renderer on the X display that scripts/run-bench starts for the benchmarks
// (Xvfb, so OpenGL is Mesa's llvmpipe on the CPU, the same on every machine). The display is named by
// QUILLORA_BENCH_XDISPLAY; the player's own display is never used.
#pragma once

#include <memory>
#include <string>

#include <SDL.h>

namespace engine {
class SdlRenderer;
}

namespace bench {

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Why a window cannot be had here, or empty when QUILLORA_BENCH_XDISPLAY names a display.
    static std::string unavailableReason();
    // Opens the window and its renderer; false with `why` filled in when SDL refuses or the renderer is not
    // OpenGL.
    bool open(int widthPixels, int heightPixels, std::string& why);

    engine::SdlRenderer* renderer() const { return renderer_.get(); }
    // The OpenGL implementation's own name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& glName() const { return glName_; }

private:
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::string glName_;
};

}  // namespace bench
