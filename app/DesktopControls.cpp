/*
 * Translates SDL keyboard and controller events into desktop actions and calls the matching
 * handler. handle sorts the events and act applies the rule for presses: a finger passes on both
 * press and release with its source, while the other actions fire on the first press alone. Open
 * controllers sit in controllers_ under their instance id, from open until close or the
 * destructor, and button events from an id not in that map lead to no action.
 */
#include "app/DesktopControls.h"

#include "engine/Log.h"

namespace app {

// Goes by keycode, so the letters follow the user's keyboard layout rather than the physical place
// of the key.
DesktopAction keyAction(SDL_Keycode key, Uint16 modifiers) {
    switch (key) {
        case SDLK_SPACE:
        case SDLK_UP:
        case SDLK_w:
            return DesktopAction::Finger;
        case SDLK_ESCAPE:
            return DesktopAction::Back;
        case SDLK_p:
            return DesktopAction::Pause;
        case SDLK_m:
            return DesktopAction::Mute;
        case SDLK_F11:
            return DesktopAction::FullScreen;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // KMOD_ALT covers the left and the right Alt key; Enter without either does nothing.
            return (modifiers & KMOD_ALT) ? DesktopAction::FullScreen : DesktopAction::None;
        default:
            return DesktopAction::None;
    }
}

DesktopAction controllerButtonAction(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return DesktopAction::Finger;
        case SDL_CONTROLLER_BUTTON_START:
            return DesktopAction::Pause;
        default:
            return DesktopAction::None;
    }
}

DesktopControls::DesktopControls(DesktopHandlers handlers) : handlers_(std::move(handlers)) {
    // Controllers plugged in before the start are announced as added too; opening twice is harmless.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        open(i);
}

DesktopControls::~DesktopControls() {
    // Closes the handles without calling the finger handler, unlike close.
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerClose(controller);
}

void DesktopControls::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // The id is negative when the index no longer names a device. SDL counts the opens of a
    // controller, so opening a known one again would call for a second close.
    if (id < 0 || controllers_.count(id))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::log("quillora: cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    controllers_[id] = controller;
    engine::log("quillora: game controller \"%s\" connected", SDL_GameControllerName(controller));
}

// Sends the release under the same source that handle used for the press, whether or not a button
// is held, so the finger handler has to accept a release without a press. An id that was never
// opened is ignored.
void DesktopControls::close(SDL_JoystickID id) {
    const auto found = controllers_.find(id);
    if (found == controllers_.end())
        return;
    // A finger held on a controller that goes away is lifted, never left down.
    if (handlers_.finger)
        handlers_.finger(controllerSource(id), false, false);
    SDL_GameControllerClose(found->second);
    controllers_.erase(found);
    engine::log("quillora: game controller disconnected");
}

// The source lets the handler tell inputs apart: with Space and W both held, releasing one arrives
// under a different source than the other.
void DesktopControls::act(DesktopAction action, int source, bool down, bool repeat) {
    if (action == DesktopAction::Finger) {
        if (handlers_.finger)
            handlers_.finger(source, down, repeat);
        return;
    }
    // Everything else happens once per press.
    if (!down || repeat)
        return;
    const std::function<void()>* handler = nullptr;
    switch (action) {
        case DesktopAction::Pause:
            handler = &handlers_.pause;
            break;
        case DesktopAction::Back:
            handler = &handlers_.back;
            break;
        case DesktopAction::Mute:
            handler = &handlers_.mute;
            break;
        case DesktopAction::FullScreen:
            handler = &handlers_.fullScreen;
            break;
        default:
            break;
    }
    // The pointer is null for an action without a handler, and the function it points to may be
    // empty; calling an empty std::function would throw.
    if (handler && *handler)
        (*handler)();
}

bool DesktopControls::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key's own code serves as its source, so its press and release match.
            act(keyAction(event.key.keysym.sym, event.key.keysym.mod), event.key.keysym.sym,
                event.type == SDL_KEYDOWN, event.key.repeat != 0);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (controllers_.count(event.cbutton.which)) {
                act(controllerButtonAction(event.cbutton.button), controllerSource(event.cbutton.which),
                    event.type == SDL_CONTROLLERBUTTONDOWN, false);
            }
            // True tells the caller that this kind of event belongs here, even when it led to no
            // action.
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);  // a device index here
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);  // an instance id here
            return true;
        default:
            return false;
    }
}

bool toggleFullScreen(SDL_Window* window) {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test
    // recognises both kinds of full screen.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::log("quillora: cannot switch full screen: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace app
