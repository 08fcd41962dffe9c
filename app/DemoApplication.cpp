/*
 * Brings up the engine for the demo scene: it derives the design resolution from the shape of the
 * frame, loads a sound and the atlas, and then runs the scene. Going to the background pauses the
 * director and stops the animation, and coming back undoes both.
 */
#include "app/DemoApplication.h"

#include "app/DemoScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace app {

void DemoApplication::initGLContextAttrs() {
    setContextAttributes(engine::GLContextAttrs{});
}

bool DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    const engine::Size frame = director->getFrameSize();
    const bool portrait = frame.width < frame.height;
    const float designHeight = portrait ? 480.f : 320.f;
    // A 640x960 frame is portrait and gives 960 / 480 = 2; a landscape or square one gives 640 /
    // 320 = 2, so the scale is the same either way.
    director->setContentScaleFactor((portrait ? 960.f : 640.f) / designHeight);
    director->setDesignResolutionSize(portrait ? 320.f : 480.f, designHeight,
                                      engine::ResolutionPolicy::FIXED_WIDTH);
    engine::FileUtils::getInstance()->setSearchPaths({"fonts", "images", "sounds"});
    engine::AudioEngine::preloadEffect("btn_tap.mp3");
    // Loaded before the scene is made, because DemoScene::init asks this cache for its frames and
    // leaves out the pictures it does not find.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_image.plist");

    engine::Scene* scene = createDemoScene();
    if (!scene) {
        engine::log("Demo: the demo scene could not be made");
        return false;
    }
    director->runWithScene(scene);
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    engine::Director::getInstance()->stopAnimation();
}

void DemoApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    engine::Director::getInstance()->startAnimation();
}

}  // namespace app
