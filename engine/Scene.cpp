/*
 * Makes a scene a centre-anchored node sized to the visible area, which is read once, when init()
 * runs.
 */
#include "engine/Scene.h"

#include <new>

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased(new Scene(), [](Scene* s) { return s->init(); });
}

bool Scene::init() {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
