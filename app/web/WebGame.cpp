#include "app/web/WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/FrameRunner.h"
#include "app/GlContext.h"
#include "app/PortraitFrame.h"
#include "app/WindowInput.h"
#include "app/WindowRunner.h"
#include "app/web/Page.h"
#include "app/web/PageOptions.h"
#include "app/web/PagePilot.h"
#include "app/web/PageStorage.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/platform/SdlRenderer.h"

namespace app::web {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

}  // namespace

WebGame::WebGame() : options_(pageOptions()), program_(createApplication()) {}

WebGame::~WebGame() {
    if (window_)
        SDL_DelEventWatch(&WebGame::watchEvent, this);
    input_.reset();
    runner_.reset();
    // Textures and the renderer go before the window they were made for.
    engine::Director::getInstance()->reset();
    renderer_.reset();
    window_.reset();
    if (sdlStarted_)
        SDL_QuitSubSystem(kSubsystems);
}

int WebGame::watchEvent(void* self, SDL_Event* event) {
    auto* game = static_cast<WebGame*>(self);
    if (game->input_ && event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN)
        game->input_->handle(*event);
    return 0;
}

bool WebGame::start() {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        showPageError(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    if (options_.seed)
        engine::setRandomSeed(*options_.seed);
    program_.application->initGLContextAttrs();
    askForContext(engine::Application::getContextAttributes());

    // The page's style sizes the canvas; SDL gives it the device's pixels behind those points.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    window_.reset(SDL_CreateWindow(kWindowTitle, 0, 0, cssW >= 1 ? int(cssW) : 320,
                                   cssH >= 1 ? int(cssH) : 480,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        showPageError(std::string("no canvas to draw on: ") + SDL_GetError());
        return false;
    }
    renderer_ = engine::SdlRenderer::createForWindow(window_.get(), false);
    if (!renderer_) {
        showPageError("this browser cannot draw the game (WebGL is off or missing)");
        return false;
    }
    int pixelsW = 0, pixelsH = 0;
    SDL_GetRendererOutputSize(renderer_->getSdlRenderer(), &pixelsW, &pixelsH);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(portraitFrame(float(pixelsW), float(pixelsH)));

    if (!program_.application->applicationDidFinishLaunching()) {
        showPageError("the game could not start");
        return false;
    }
    runner_ = std::make_unique<FrameRunner>(options_, std::vector<ScriptEvent>(), *program_.application);
    // The autopilot is made whether the address asked for it or not, so the page can turn it on later.
    Options piloted = options_;
    piloted.autopilot = true;
    setUpRuns(program_, piloted);
    program_.player = switchablePilot(std::move(program_.player));
    // A switch from the page before the game started stands; the address can only turn it on.
    if (options_.autopilot)
        setPilotOn(true);
    program_.attach(*runner_);
    input_ = std::make_unique<WindowInput>(program_, window_.get(), *renderer_, *runner_,
                                           WindowInput::Focus::Ignored);
    SDL_AddEventWatch(&WebGame::watchEvent, this);
    return true;
}

void WebGame::tick() {
    if (failed_)
        return;
    if (!started_) {
        if (!storageReady())
            return;
        if (!start()) {
            failed_ = true;
            return;
        }
        started_ = true;
    }
    input_->poll();
    for (int due = pacer_.framesDue(emscripten_get_now() / 1000.0); due > 0; --due) {
        // Only the newest of the frames caught up is worth drawing.
        runner_->step(due == 1 ? renderer_.get() : nullptr);
        if (due == 1 && !shown_) {
            shown_ = true;
            notifyFirstFrame();
        }
    }
}

}  // namespace app::web
