// Shared by the overlay tests: a running scene whose bottom layer counts the touches that reach it, so a
// test can lay an overlay on top and see what gets through.
#pragma once

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "tests/support/GameFixture.h"

namespace overlay_test {

// Counts touch beginnings through both kinds of listener without swallowing any.
class TouchCounter : public engine::Layer {
public:
    static TouchCounter* create() {
        return engine::createAutoreleased(new TouchCounter(), [](TouchCounter* t) { return t->init(); });
    }
    bool init() override {
        if (!engine::Layer::init())
            return false;
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        auto* single = engine::EventListenerTouchOneByOne::create();
        single->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++oneByOne;
            return true;
        };
        events->addEventListenerWithSceneGraphPriority(single, this);
        auto* all = engine::EventListenerTouchAllAtOnce::create();
        all->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
            allAtOnce += static_cast<int>(touches.size());
        };
        events->addEventListenerWithSceneGraphPriority(all, this);
        return true;
    }
    int oneByOne = 0;
    int allAtOnce = 0;

protected:
    TouchCounter() = default;
};

// The frame a sprite shows, "" for anything else.
inline std::string frameName(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : std::string();
}

inline int countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A scene with a TouchCounter at z 0, running before each test.
class OverlayFixture : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Scene* scene = engine::Scene::create();
        counter = TouchCounter::create();
        scene->addChild(counter, 0, 0);
        runScene(scene);
    }
    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }
    // Lays an overlay over the running scene as the game scene does (z-order = tag) and steps a frame.
    template <class T>
    T* show(T* overlay, int tag) {
        if (overlay)
            scene()->addChild(overlay, tag, tag);
        step();
        return overlay;
    }
    void touchDown(const engine::Vec2& point, int id = 0) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, id,
                                                                             point);
    }
    void touchUp(const engine::Vec2& point, int id = 0) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended, id,
                                                                             point);
    }
    // The centre of a menu's index-th item, in the window.
    static engine::Vec2 itemCenter(const engine::Node* menu, size_t index) {
        return worldCenter(menu->getChildren().at(index));
    }

    TouchCounter* counter = nullptr;
};

}  // namespace overlay_test
