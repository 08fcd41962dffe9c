// The events of an SDL window as the game's input and lifecycle: mouse, touch screen, finger keys and a game
// controller's south button as fingers, the other keys and buttons of DesktopControls (pause, back, mute,
// full screen), and the window going out of sight (or, on a desktop, losing focus) as going to the
// background. The desktop window and the browser page share it.
#pragma once

#include <SDL.h>

#include "app/ApplicationFactory.h"
#include "app/DesktopControls.h"
#include "app/InputMapper.h"
#include "engine/Types.h"

namespace engine {
class SdlRenderer;
}

namespace app {

class FrameRunner;

class WindowInput {
public:
    // Where focus counts: a desktop window that loses it goes to the background; a page does so only when
    // it is hidden, since its focus moves to the browser's own controls all the time.
    enum class Focus { Counts, Ignored };

    WindowInput(ProgramApplication& program, SDL_Window* window, const engine::SdlRenderer& renderer,
                FrameRunner& runner, Focus focus);

    // Handles every event waiting in SDL's queue.
    void poll();
    void handle(const SDL_Event& e);
    // The window was asked to close.
    bool quitRequested() const { return quit_; }

private:
    // Window coordinates (points) to design points, through the renderer's pixels (high DPI: 2 per point).
    engine::Vec2 toDesign(float x, float y) const;
    // A touch-screen position, 0 to 1 across the window, to design points.
    engine::Vec2 fingerToDesign(float nx, float ny) const;
    engine::Vec2 keyPoint() const;
    void background();
    void windowEvent(const SDL_WindowEvent& e);

    ProgramApplication& program_;
    SDL_Window* window_;
    const engine::SdlRenderer& renderer_;
    FrameRunner& runner_;
    Focus focus_;
    InputMapper mapper_;
    DesktopControls controls_;
    bool quit_ = false;
};

}  // namespace app
