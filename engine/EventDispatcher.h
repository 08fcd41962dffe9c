// Delivers touches to listeners at scene-graph priority: the node drawn on top sees a touch first. One-by-one
// listeners go first, then all-at-once listeners get the touches that were not swallowed. Only listeners of
// nodes in the running scene hear anything, and none while a transition runs.
#pragma once

#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/EventListener.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    struct TouchPoint {
        int id = 0;
        Vec2 location;  // design points
    };

    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A listener serves one node; it is dropped when the node leaves the running scene
    // or is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const { return listeners_.size(); }

    // Off while a transition runs; touches are still tracked so that fingers lifted meanwhile are forgotten.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The platform's entry: one finger per call, or several fingers in one event.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& location);
    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    // Cancels every finger that is down (the app goes to the background).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return touches_.size(); }

    // Drops listeners, touches and state (Director::reset).
    void reset();

private:
    // The touches of `points` as the dispatcher now knows them: new ones on Began, moved ones otherwise.
    std::vector<RefPtr<Touch>> trackTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    // Forgets the lifted fingers after an Ended or Cancelled pass.
    void untrackLifted(TouchPhase phase, const std::vector<RefPtr<Touch>>& touches);
    // Each touch to each one-by-one listener in `order`; a swallowed touch leaves `left`.
    void dispatchOneByOne(TouchPhase phase, const std::vector<RefPtr<EventListener>>& order,
                          EventTouch& event, std::vector<Touch*>& left);
    // What is `left` to the all-at-once listeners in `order`.
    void dispatchAllAtOnce(TouchPhase phase, const std::vector<RefPtr<EventListener>>& order,
                           EventTouch& event, const std::vector<Touch*>& left);
    void collectInDrawingOrder(Node* node, std::vector<RefPtr<EventListener>>& out) const;
    // Takes the touch from every listener that claimed it.
    void forgetTouch(Touch* touch);
    void unregister(EventListener* listener);

    std::vector<RefPtr<EventListener>> listeners_;  // in order of registration
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::map<int, RefPtr<Touch>> touches_;  // fingers down
    bool enabled_ = true;
};

}  // namespace engine
