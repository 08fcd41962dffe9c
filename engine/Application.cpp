/*
 * Keeps a plain, non-owning pointer to the newest application object, and one shared set of
 * context attributes that can be written before any application object exists.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

namespace {

Application* gInstance = nullptr;

GLContextAttrs& contextAttributes() {
    static GLContextAttrs attrs;
    return attrs;
}

}  // namespace

Application::Application() {
    if (gInstance)
        log("Application: a second application object replaces the first");
    gInstance = this;
}

Application::~Application() {
    // An older object destroyed late must not clear the pointer to its successor.
    if (gInstance == this)
        gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

void Application::setContextAttributes(const GLContextAttrs& attrs) {
    contextAttributes() = attrs;
}

GLContextAttrs Application::getContextAttributes() {
    return contextAttributes();
}

}  // namespace engine
