// Touch listeners and the event they receive. A listener is registered with the event dispatcher against a
// node; the node's place in the drawing order decides who sees a touch first.
#pragma once

#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class Event {
public:
    enum class Type { Touch };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }
    // No listener below the current one hears of this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, std::vector<Touch*> touches)
        : Event(Type::Touch), phase_(phase), touches_(std::move(touches)) {}
    TouchPhase getEventCode() const { return phase_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    TouchPhase phase_;
    std::vector<Touch*> touches_;
};

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce };

    Type getType() const { return type_; }
    // The node the listener was registered with; null while not registered.
    Node* getAssociatedNode() const { return node_; }
    bool isRegistered() const { return registered_; }
    // A disabled listener stays registered but hears nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Type type_;
    Node* node_ = nullptr;
    bool registered_ = false;
    bool enabled_ = true;
    bool paused_ = false;
};

// Touches one at a time. onTouchBegan returns true to claim the touch: the claimed touch's moves and end then
// come to this listener; with swallowing on, listeners below never see it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(const Touch* touch) const;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    bool swallow_ = false;
    std::vector<RefPtr<Touch>> claimed_;
};

// Every touch of an event at once (the touches no swallowing listener above has taken).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
};

}  // namespace engine
