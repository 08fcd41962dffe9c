// The base of every overlay: a full-window layer that claims and swallows every touch, so nothing below it
// can be touched while it is shown, and that can remove itself.
#pragma once

#include "engine/EventListener.h"
#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "engine/Types.h"

namespace engine {
class Event;
class Ref;
class Touch;
}  // namespace engine

class ModalLayer : public engine::Layer {
public:
    ~ModalLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Drops the touch listener before the engine's own leaving.
    void onExit() override;

    // Claims every touch; overlays react first and then return this answer.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Removes the layer from its parent, stopping its actions.
    virtual void menuCloseCallBack();

    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener; }

protected:
    ModalLayer() = default;

    engine::Size winSize;
    engine::Vec2 center;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};
