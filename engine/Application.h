// The application base: the game derives its one application object from it, the program drives it.
#pragma once

#include "engine/Device.h"

namespace engine {

// Bits per channel of the drawing context the program asks for.
struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

class Application {
public:
    // The object constructed last is the application; it stops being one when destroyed.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Asked before the drawing view exists; the game sets its context attributes here.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setContextAttributes(const GLContextAttrs& attrs);
    static GLContextAttrs getContextAttributes();

    LanguageType getCurrentLanguage() const { return Device::getCurrentLanguage(); }
    int getTargetPlatform() const { return Device::getTargetPlatform(); }
};

}  // namespace engine
