/*
 * Measures the window for its subclasses and passes each touch to the virtual onTouchBegan, which
 * they override to react. The listener is registered in init, withdrawn in onExit and in the
 * destructor, and registered again in onEnter if the layer returns. Overrides of init, onEnter and
 * onExit must call these versions to keep that cycle intact.
 */
#include "Game/Layers/ModalLayer.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Log.h"

namespace {

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

ModalLayer::~ModalLayer() {
    // The listener's callback holds a plain pointer to this layer, so it must not stay registered
    // once the layer is gone.
    if (touchListener)
        dispatcher()->removeEventListener(touchListener);
}

bool ModalLayer::init() {
    if (!engine::Layer::init())
        return false;
    winSize = engine::Director::getInstance()->getVisibleSize();
    center = engine::Vec2(winSize.width / 2, winSize.height / 2);
    setContentSize(winSize);

    touchListener = engine::EventListenerTouchOneByOne::create();
    if (!touchListener) {
        engine::log("ModalLayer: cannot create the touch listener");
        return true;
    }
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    return true;
}

void ModalLayer::onEnter() {
    // On the first entry the listener is still registered from init, and the check keeps it from
    // being added twice.
    engine::Layer::onEnter();
    // The dispatcher forgets a node's listeners when it leaves; a layer shown again takes its listener back.
    if (touchListener && !touchListener->isRegistered())
        dispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
}

void ModalLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
}

void ModalLayer::onExit() {
    if (touchListener)
        dispatcher()->removeEventListener(touchListener);
    engine::Layer::onExit();
}

bool ModalLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    return true;
}

void ModalLayer::menuCloseCallBack() {
    removeFromParentAndCleanup(true);
}
