/*
 * Opens an SDL window on the benchmark display and accepts it only if its renderer really is
 * OpenGL. Opening goes from environment and hints to video, window and renderer, each step needing
 * the one before; a failure returns at once with a reason, and the destructor undoes whatever had
 * been reached.
 */
#include "bench/GlWindow.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/SdlRenderer.h"

namespace bench {

namespace {

constexpr const char* kDisplayVariable = "QUILLORA_BENCH_XDISPLAY";
constexpr unsigned kGlRendererName = 0x1F01;  // GL_RENDERER

}  // namespace

std::string GlWindow::unavailableReason() {
    const char* display = std::getenv(kDisplayVariable);
    if (!display || !*display)
        return std::string("no ") + kDisplayVariable + " (scripts/run-bench sets it when Xvfb starts)";
    return {};
}

bool GlWindow::open(int widthPixels, int heightPixels, std::string& why) {
    why = unavailableReason();
    if (!why.empty())
        return false;
    // Replaces any inherited DISPLAY, and has to happen before SDL starts video, since the x11
    // driver connects to the display named there.
    setenv("DISPLAY", std::getenv(kDisplayVariable), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // Set only after a successful start, so the destructor's quit balances SDL's count of video
    // users.
    videoStarted_ = true;
    window_ = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, widthPixels,
                               heightPixels, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) {
        why = std::string("window: ") + SDL_GetError();
        return false;
    }
    // No vsync: the frame's own cost is what is measured.
    renderer_ = engine::SdlRenderer::createForWindow(window_, false);
    if (!renderer_) {
        why = std::string("renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    // The driver hint is a request, so the outcome is checked. If the query itself fails, the
    // zeroed info has no name and the message says "unknown".
    if (SDL_GetRendererInfo(renderer_->getSdlRenderer(), &info) != 0 ||
        std::strcmp(info.name, "opengl") != 0) {
        why = std::string("the renderer is not OpenGL but ") + (info.name ? info.name : "unknown");
        return false;
    }
    // SDL's OpenGL renderer leaves its context current.
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time and needing a current context. The name is informative only: without
    // it glName_ stays empty and opening still succeeds.
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        if (const unsigned char* name = getString(kGlRendererName))
            glName_ = reinterpret_cast<const char*>(name);
    }
    return true;
}

GlWindow::~GlWindow() {
    // The renderer has to go before its window, and the window before the video subsystem; left to
    // the member's own destructor, it would go last.
    renderer_.reset();
    if (window_)
        SDL_DestroyWindow(window_);
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace bench
