// The one application object: prepares the screen, the search paths and the caches at launch, keeps the
// launch records, carries older records forward, shows the first scene, and pauses a run when the app goes
// to the background.
#pragma once

#include "engine/Application.h"

namespace engine {
class Scene;
}

class GameScene;

class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The game scene of the running scene (its child with tag 2), if a run's scene is up.
    static GameScene* getRunningGameScene();

private:
    static engine::Scene* createFirstScene();
};
