// The one-touch control: a transparent full-screen layer that follows one finger of the screen's multi-touch
// events and hands that finger's start, moves and end, in design points, to its delegate.
#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Event;
class EventListenerTouchAllAtOnce;
class Touch;
}  // namespace engine

class InputLayerDelegate {
public:
    virtual ~InputLayerDelegate() = default;
    virtual void touchBegan(const engine::Point& position) = 0;
    virtual void touchMoved(const engine::Point& position) = 0;
    virtual void touchEnded(const engine::Point& position) = 0;
};

class InputLayer : public engine::Layer {
public:
    static InputLayer* create();
    bool init() override;

    // Not owned; null stops the calls.
    void setDelegate(InputLayerDelegate* delegate) { delegate_ = delegate; }

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

protected:
    InputLayer() = default;

private:
    void touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);

    engine::Size screenSize_;
    engine::Point screenCenter_;
    engine::EventListenerTouchAllAtOnce* listener_ = nullptr;  // owned by the event dispatcher
    InputLayerDelegate* delegate_ = nullptr;
    int followedTouchId_ = -1;
};
