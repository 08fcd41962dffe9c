// The game in a browser page: the same application, window input and fixed 60 Hz frames as the desktop
// window, run one turn per animation frame of the page instead of in a loop of its own.
#pragma once

#include <SDL.h>

#include <memory>

#include "app/ApplicationFactory.h"
#include "app/CommandLine.h"
#include "app/FramePacer.h"

namespace engine {
class SdlRenderer;
}

namespace app {

class FrameRunner;
class WindowInput;

namespace web {

class WebGame {
public:
    WebGame();
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // One animation frame of the page: until the stored records are in, nothing; then start-up once;
    // then the frames that are due, the newest of them drawn.
    void tick();
    // The page stopped it for good (the game could not start).
    bool failed() const { return failed_; }

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };

    bool start();
    // Called by SDL as each event is queued: hiding the page must pause at once, since a hidden page gets
    // no more animation frames to read the queue in.
    static int watchEvent(void* self, SDL_Event* event);

    Options options_;
    ProgramApplication program_;
    bool sdlStarted_ = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::unique_ptr<FrameRunner> runner_;
    std::unique_ptr<WindowInput> input_;
    FramePacer pacer_;
    bool started_ = false;
    bool failed_ = false;
    bool shown_ = false;
};

}  // namespace web
}  // namespace app
