#include "Game/InputLayer.h"

#include <new>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/Touch.h"

InputLayer* InputLayer::create() {
    return engine::createAutoreleased(new (std::nothrow) InputLayer(),
                                      [](InputLayer* l) { return l->init(); });
}

bool InputLayer::init() {
    if (!Layer::init())
        return false;
    engine::Director* director = engine::Director::getInstance();
    screenSize_ = director->getWinSize();
    screenCenter_ = engine::Point(screenSize_.width / 2, screenSize_.height / 2);

    listener_ = engine::EventListenerTouchAllAtOnce::create();
    if (!listener_) {
        engine::log("InputLayer: could not create the touch listener");
        return false;
    }
    listener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesBegan(t, e);
    };
    listener_->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesMoved(t, e);
    };
    listener_->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesEnded(t, e);
    };
    listener_->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
        onTouchesCancelled(t, e);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void InputLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // The newest finger always takes over, so every began reaches the delegate.
    for (engine::Touch* touch : touches) {
        followedTouchId_ = touch->getId();
        touchBegan(touch);
    }
}

void InputLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (engine::Touch* touch : touches) {
        if (touch->getId() == followedTouchId_) {
            touchMoved(touch);
            break;
        }
    }
}

void InputLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // The id is kept: other fingers still down stay ignored until a new one goes down.
    for (engine::Touch* touch : touches) {
        if (touch->getId() == followedTouchId_) {
            touchEnded(touch);
            break;
        }
    }
}

void InputLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // A finger the system took away (the app went to the background) is a finger lifted: otherwise the
    // head would go on climbing after the player comes back.
    onTouchesEnded(touches, event);
}

void InputLayer::touchBegan(engine::Touch* touch) {
    if (touch->getId() == followedTouchId_ && delegate_)
        delegate_->touchBegan(touch->getLocation());
}

void InputLayer::touchMoved(engine::Touch* touch) {
    if (touch->getId() == followedTouchId_ && delegate_)
        delegate_->touchMoved(touch->getLocation());
}

void InputLayer::touchEnded(engine::Touch* touch) {
    if (touch->getId() == followedTouchId_ && delegate_)
        delegate_->touchEnded(touch->getLocation());
}
