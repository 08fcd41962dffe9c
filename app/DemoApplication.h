// The application shown until the game's own start-up is wired in: sets up the screen and the caches the
// same way and runs the demo scene.
#pragma once

#include "engine/Application.h"

namespace app {

class DemoApplication : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace app
