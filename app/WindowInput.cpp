/*
 * Drains SDL's event queue once per poll and sorts each event into a control, a finger or a
 * lifecycle change. The desktop controls see an event first, and what they take goes no further.
 * Mouse, touch and finger keys all meet in the mapper, with positions already in design points,
 * and the mapper's touches go on to the runner. Going out of sight cancels the fingers before the
 * runner is told.
 */
#include "app/WindowInput.h"

#include "app/FrameRunner.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/platform/SdlRenderer.h"

namespace app {

namespace {

// The application's handlers may be unset, and calling an empty std::function would throw.
void call(const std::function<void()>& f) {
    if (f)
        f();
}

}  // namespace

// The handlers capture this, so the object has to stay where it was built: a copy's controls would
// still act on the first one. The program, renderer and runner are held by reference and must
// outlive it.
WindowInput::WindowInput(ProgramApplication& program, SDL_Window* window, const engine::SdlRenderer& renderer,
                         FrameRunner& runner, Focus focus)
    : program_(program),
      window_(window),
      renderer_(renderer),
      runner_(runner),
      focus_(focus),
      // Through the runner, so a recording takes the window's fingers too.
      mapper_([&runner](engine::TouchPhase phase, int id, const engine::Vec2& p) {
          runner.windowTouch(phase, id, p);
      }),
      controls_(DesktopHandlers{
          [this](int source, bool down, bool repeat) { mapper_.fingerKey(source, down, repeat, keyPoint()); },
          [this] { call(program_.pauseRun); },
          [this] { call(program_.back); },
          [this] { call(program_.toggleSound); },
          [this] { toggleFullScreen(window_); },
      }) {}

engine::Vec2 WindowInput::toDesign(float x, float y) const {
    int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_.getSdlRenderer(), &pixelsW, &pixelsH);
    // The scale is taken per axis. With a 640-point window drawn at 1280 pixels, x = 100 becomes
    // pixel 200. A side of zero falls back to a scale of 1 instead of dividing by zero.
    const float sx = windowW > 0 ? float(pixelsW) / float(windowW) : 1.f;
    const float sy = windowH > 0 ? float(pixelsH) / float(windowH) : 1.f;
    return renderer_.pixelToDesign(engine::Vec2(x * sx, y * sy));
}

engine::Vec2 WindowInput::fingerToDesign(float nx, float ny) const {
    int pixelsW = 0, pixelsH = 0;
    SDL_GetRendererOutputSize(renderer_.getSdlRenderer(), &pixelsW, &pixelsH);
    return renderer_.pixelToDesign(engine::Vec2(nx * float(pixelsW), ny * float(pixelsH)));
}

// Finger keys have no position of their own and press the middle of the visible area, worked out
// anew for each key event.
engine::Vec2 WindowInput::keyPoint() const {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return engine::Vec2(visible.width / 2, visible.height / 2);
}

void WindowInput::background() {
    // Has to come first, so that touches the mapper ends reach the runner before it goes to the
    // background.
    mapper_.cancelAll();
    runner_.goToBackground();
}

void WindowInput::poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
}

void WindowInput::handle(const SDL_Event& e) {
    if (controls_.handle(e))
        return;
    switch (e.type) {
        case SDL_QUIT:
            // Only notes the request; the owner of the loop asks quitRequested and decides when to
            // stop.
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
            // Motion is passed on whether or not a button is down; the mapper is left to tell a
            // drag from a hover.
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
            windowEvent(e.window);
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

void WindowInput::windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        // Minimising a focused window can bring both this and the minimised event, so background
        // may run twice in a row.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (focus_ == Focus::Counts)
                background();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            background();
            break;
        // Where focus counts, gaining it goes through the same test as being restored or shown, so
        // focus alone does not wake a window that is still minimised.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (focus_ == Focus::Ignored)
                break;
            [[fallthrough]];
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // A minimised window can be restored without focus; it is back when it shows.
            if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED))
                runner_.comeToForeground();
            break;
        default:
            break;
    }
}

}  // namespace app
