/*
 * Plays the game in a desktop window, from starting SDL to returning an exit code. runWindow
 * builds things in dependency order: the SDL session, the window, its renderer, the Director's
 * frame size, the application's start-up and then the frame runner. A failure on the way prints or
 * logs its reason and returns kExitFailure, and the owning locals undo what was already made in
 * reverse. WindowLoop then lets runPacedLoop decide when frames run, feeding it time and input and
 * passing its frames to the FrameRunner. The Director's reset comes after the loop and before the
 * renderer and window are destroyed.
 */
#include "app/WindowRunner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/FrameRunner.h"
#include "app/GlContext.h"
#include "app/PacedLoop.h"
#include "app/Program.h"
#include "app/WindowInput.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/platform/SdlRenderer.h"

namespace app {

namespace {

// Holds SDL's subsystems for one scope. runWindow declares it before the window and renderer, so
// it is destroyed after them.
struct SdlSession {
    bool ok = false;
    bool controllers = false;
    SdlSession() {
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
        // Without controllers the game still plays with the mouse and keys.
        controllers = ok && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (ok && !controllers)
            engine::log("quillora: no game controllers: %s", SDL_GetError());
    }
    ~SdlSession() {
        // Only what was started is given back: SDL counts the starts of each subsystem, so every
        // quit must match an init that succeeded.
        if (controllers)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (ok)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

// The display's refresh period, 0 when SDL does not know it.
double refreshPeriodOf(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 0;
    // A 60 Hz display gives 1 / 60, about 0.0167 seconds.
    return 1.0 / double(mode.refresh_rate);
}

// The paced loop's platform: SDL's clock and sleep, the window's input, its renderer (vsync on).
class WindowLoop : private PacedLoopHost {
public:
    WindowLoop(ProgramApplication& program, SDL_Window* window, engine::SdlRenderer& renderer,
               FrameRunner& runner)
        : window_(window),
          renderer_(renderer),
          runner_(runner),
          input_(program, window, renderer, runner, WindowInput::Focus::Counts) {}

    int run() {
        // The clock's frequency must be set before runPacedLoop, because now() divides by it to
        // get seconds.
        frequency_ = double(SDL_GetPerformanceFrequency());
        FramePacer pacer;
        pacer.setRefreshPeriod(refreshPeriodOf(window_));
        runPacedLoop(*this, pacer);
        // The writer stands left of && so that it runs even when an earlier output failed; the
        // same order is used in runFrame().
        ok_ = runner_.writeFinalOutputs(&renderer_) && ok_;
        return ok_ ? kExitOk : kExitFailure;
    }

private:
    double now() override { return double(SDL_GetPerformanceCounter()) / frequency_; }
    void waitFor(double seconds) override { sleepSeconds(seconds); }
    void pollInput() override { input_.poll(); }
    // Either a quit request or the runner's last frame ends the loop; allFramesRun() tells the two
    // apart.
    bool running() override { return !input_.quitRequested() && !runner_.done(); }
    bool allFramesRun() override { return runner_.done(); }
    void runFrame(bool show) override {
        // A frame that is not shown is still stepped, with a null renderer, so skipping the
        // drawing does not skip the frame.
        runner_.step(show ? &renderer_ : nullptr);
        ok_ = runner_.writePeriodicOutputs(&renderer_) && ok_;
    }

    SDL_Window* window_;
    engine::SdlRenderer& renderer_;
    FrameRunner& runner_;
    WindowInput input_;
    double frequency_ = 1;
    // Once false it stays false, so a single failed output makes the exit code kExitFailure.
    bool ok_ = true;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

bool setWindowIcon(SDL_Window* window, const std::string& path) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> icon(IMG_Load(path.c_str()));
    if (!icon) {
        engine::log("quillora: no window icon %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    // SDL copies the picture, so the surface can be freed on return.
    SDL_SetWindowIcon(window, icon.get());
    return true;
}

int runWindow(const Options& options, ProgramApplication& program, std::vector<ScriptEvent> script) {
    // SDL reads this hint when a renderer is created, so it has to be set before that.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SdlSession sdl;
    if (!sdl.ok) {
        std::fprintf(stderr, "%s (%s)\n", kNoWindowMessage, SDL_GetError());
        return kExitFailure;
    }
    // With no display SDL falls back to an invisible offscreen driver: that is no window for a player.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // An invisible driver is accepted when SDL_VIDEODRIVER is set, which allows runs on a machine
    // without a display.
    if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "%s (no display)\n", kNoWindowMessage);
        return kExitFailure;
    }
    // SDL applies GL attributes when a window is created, so they are settled before
    // SDL_CreateWindow.
    program.application->initGLContextAttrs();
    askForContext(engine::Application::getContextAttributes());
    WindowPtr window(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.windowWidth, options.windowHeight,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        std::fprintf(stderr, "%s (%s)\n", kNoWindowMessage, SDL_GetError());
        return kExitFailure;
    }
    SDL_SetWindowMinimumSize(window.get(), 160, 240);
    // The result is ignored: a missing icon costs a log line, not the run.
    setWindowIcon(window.get(), engine::FileUtils::getInstance()->getResourceRoot() + "/" + kWindowIcon);
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createForWindow(window.get(), true);
    if (!renderer) {
        std::fprintf(stderr, "%s (no renderer: %s)\n", kNoWindowMessage, SDL_GetError());
        return kExitFailure;
    }
    if (!options.screenshotFile.empty())
        renderer->setKeepLastFrame(true);

    int pixelsW = 0, pixelsH = 0;
    // On a high-density display the output has more pixels than the window has points: 400 by 600
    // at double scale gives 800 by 1200. The Director gets the pixels, before the application
    // launches.
    SDL_GetRendererOutputSize(renderer->getSdlRenderer(), &pixelsW, &pixelsH);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(float(pixelsW), float(pixelsH)));

    if (!program.application->applicationDidFinishLaunching()) {
        engine::log("quillora: start-up failed");
        return kExitFailure;
    }
    FrameRunner runner(options, std::move(script), *program.application);
    program.attach(runner);
    WindowLoop loop(program, window.get(), *renderer, runner);
    const int code = loop.run();
    // Textures and the renderer go before the window they were made for.
    director->reset();
    renderer.reset();
    return code;
}

}  // namespace app
