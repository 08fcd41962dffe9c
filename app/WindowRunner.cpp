#include "app/WindowRunner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/DesktopControls.h"
#include "app/FrameRunner.h"
#include "app/InputMapper.h"
#include "app/Program.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/platform/SdlRenderer.h"

namespace app {

namespace {

constexpr double kTick = 1.0 / 60.0;
// Behind by more than this many frames, the rest of the time is dropped instead of caught up.
constexpr int kMaxCatchUpFrames = 4;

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

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

void askForContext(const engine::GLContextAttrs& a) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

class WindowLoop {
public:
    WindowLoop(ProgramApplication& program, SDL_Window* window, engine::SdlRenderer& renderer,
               FrameRunner& runner)
        : program_(program),
          window_(window),
          renderer_(renderer),
          runner_(runner),
          mapper_([](engine::TouchPhase phase, int id, const engine::Vec2& p) {
              engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, p);
          }),
          controls_(DesktopHandlers{
              [this](int source, bool down, bool repeat) {
                  mapper_.fingerKey(source, down, repeat, keyPoint());
              },
              [this] { call(program_.pauseRun); },
              [this] { call(program_.back); },
              [this] { call(program_.toggleSound); },
              [this] { toggleFullScreen(window_); },
          }) {}

    int run() {
        const double frequency = double(SDL_GetPerformanceFrequency());
        uint64_t last = SDL_GetPerformanceCounter();
        double behind = kTick;  // draw the first frame at once
        bool ok = true;
        while (!quit_ && !runner_.done()) {
            pollEvents();
            const uint64_t now = SDL_GetPerformanceCounter();
            behind = std::min(behind + double(now - last) / frequency, kMaxCatchUpFrames * kTick);
            last = now;
            int due = int(behind / kTick);
            if (due == 0) {
                SDL_Delay(1);
                continue;
            }
            for (; due > 0 && !runner_.done(); --due) {
                behind -= kTick;
                // Only the newest of the frames caught up is worth drawing.
                runner_.step(due == 1 ? &renderer_ : nullptr);
                ok = runner_.writePeriodicOutputs(&renderer_) && ok;
            }
        }
        ok = runner_.writeFinalOutputs(&renderer_) && ok;
        return ok ? kExitOk : kExitFailure;
    }

private:
    // Window coordinates (points) to design points, through the renderer's pixels (high DPI: 2 per point).
    engine::Vec2 toDesign(float x, float y) const {
        int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
        SDL_GetWindowSize(window_, &windowW, &windowH);
        SDL_GetRendererOutputSize(renderer_.getSdlRenderer(), &pixelsW, &pixelsH);
        const float sx = windowW > 0 ? float(pixelsW) / float(windowW) : 1.f;
        const float sy = windowH > 0 ? float(pixelsH) / float(windowH) : 1.f;
        return renderer_.pixelToDesign(engine::Vec2(x * sx, y * sy));
    }
    engine::Vec2 fingerToDesign(float nx, float ny) const {
        int pixelsW = 0, pixelsH = 0;
        SDL_GetRendererOutputSize(renderer_.getSdlRenderer(), &pixelsW, &pixelsH);
        return renderer_.pixelToDesign(engine::Vec2(nx * float(pixelsW), ny * float(pixelsH)));
    }
    engine::Vec2 keyPoint() const {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        return engine::Vec2(visible.width / 2, visible.height / 2);
    }

    static void call(const std::function<void()>& f) {
        if (f)
            f();
    }

    void background() {
        mapper_.cancelAll();
        runner_.goToBackground();
    }

    void pollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (controls_.handle(e))
                continue;
            switch (e.type) {
                case SDL_QUIT:
                    quit_ = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Touch screens also send made-up mouse events; their fingers come on their own.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                        break;
                    mapper_.mouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                                        toDesign(float(e.button.x), float(e.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID)
                        break;
                    mapper_.mouseMotion(toDesign(float(e.motion.x), float(e.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                    mapper_.touchDown(e.tfinger.fingerId, fingerToDesign(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERMOTION:
                    mapper_.touchMove(e.tfinger.fingerId, fingerToDesign(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    mapper_.touchUp(e.tfinger.fingerId, fingerToDesign(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            background();
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            // A minimised window can be restored without focus; it is back when it shows.
                            if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED))
                                runner_.comeToForeground();
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    background();
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    runner_.comeToForeground();
                    break;
                default:
                    break;
            }
        }
    }

    ProgramApplication& program_;
    SDL_Window* window_;
    engine::SdlRenderer& renderer_;
    FrameRunner& runner_;
    InputMapper mapper_;
    DesktopControls controls_;
    bool quit_ = false;
};

}  // namespace

bool setWindowIcon(SDL_Window* window, const std::string& path) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> icon(IMG_Load(path.c_str()));
    if (!icon) {
        engine::log("quillora: no window icon %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, icon.get());
    return true;
}

int runWindow(const Options& options, ProgramApplication& program, std::vector<ScriptEvent> script) {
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
    if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "%s (no display)\n", kNoWindowMessage);
        return kExitFailure;
    }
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
    setWindowIcon(window.get(), engine::FileUtils::getInstance()->getResourceRoot() + "/" + kWindowIcon);
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createForWindow(window.get(), true);
    if (!renderer) {
        std::fprintf(stderr, "%s (no renderer: %s)\n", kNoWindowMessage, SDL_GetError());
        return kExitFailure;
    }
    if (!options.screenshotFile.empty())
        renderer->setKeepLastFrame(true);

    int pixelsW = 0, pixelsH = 0;
    SDL_GetRendererOutputSize(renderer->getSdlRenderer(), &pixelsW, &pixelsH);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(float(pixelsW), float(pixelsH)));

    if (!program.application->applicationDidFinishLaunching()) {
        engine::log("quillora: start-up failed");
        return kExitFailure;
    }
    FrameRunner runner(options, std::move(script), *program.application);
    WindowLoop loop(program, window.get(), *renderer, runner);
    const int code = loop.run();
    // Textures and the renderer go before the window they were made for.
    director->reset();
    renderer.reset();
    return code;
}

}  // namespace app
