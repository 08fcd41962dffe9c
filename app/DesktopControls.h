// The desktop's own controls beside the pointer: the keys (finger keys, pause, mute, full screen) and game
// controllers (south button the finger, start the pause), with controllers opened as they are plugged in and
// closed as they go.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>

namespace app {

enum class DesktopAction { None, Finger, Pause, Back, Mute, FullScreen };

// What a key press means (Alt+Enter is full screen; Enter alone is nothing).
DesktopAction keyAction(SDL_Keycode key, Uint16 modifiers);
// What a game controller button means.
DesktopAction controllerButtonAction(Uint8 button);

struct DesktopHandlers {
    // A finger source (a finger key, or a controller's south button) went down or up. `source` tells the
    // sources apart: a key code for keys, a negative number per controller.
    std::function<void(int source, bool down, bool repeat)> finger;
    std::function<void()> pause;
    std::function<void()> back;
    std::function<void()> mute;
    std::function<void()> fullScreen;
};

class DesktopControls {
public:
    // Opens the game controllers already plugged in (the game controller subsystem must be up).
    explicit DesktopControls(DesktopHandlers handlers);
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    // Takes key and controller events; false for every other event, left to the caller.
    bool handle(const SDL_Event& event);
    size_t controllerCount() const { return controllers_.size(); }

    // The finger source of a controller, by its joystick instance id.
    static int controllerSource(SDL_JoystickID id) { return -1 - static_cast<int>(id); }

private:
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void act(DesktopAction action, int source, bool down, bool repeat);

    DesktopHandlers handlers_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

// Full screen (the desktop's size, the game letterboxed in it) if the window is in a window, and back.
// False, with a log line, when the system refuses.
bool toggleFullScreen(SDL_Window* window);

}  // namespace app
