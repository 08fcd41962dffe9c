/*
 * Turns finger input into listener calls. dispatchTouches runs the whole pass: trackTouches
 * updates the map from finger id to Touch, collectInDrawingOrder walks the running scene, and the
 * reversed list puts the front listeners first. The one-by-one pass then thins out the touches
 * that the all-at-once pass receives, and untrackLifted drops ended fingers last. Registrations
 * sit in two places, the owning listeners_ and the raw pointers of byNode_, which must change
 * together. Handlers may call back into the dispatcher, so a pass works on its own retained
 * touches and listeners.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// Asked at each listener's turn rather than while the order is collected, so one that an earlier
// handler removed, disabled or paused is skipped within the same pass.
bool hears(const EventListener* l) {
    return l->isRegistered() && l->isEnabled() && !l->isPaused();
}

template <class F>
void forSubtree(Node* node, bool recursive, F&& f) {
    f(node);
    if (!recursive)
        return;
    for (Node* child : node->getChildren())
        forSubtree(child, true, f);
}

}  // namespace

// Goes through unregister, so a listener that someone else still holds is left unregistered and
// without a node.
EventDispatcher::~EventDispatcher() {
    reset();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a listener needs a listener object and a node");
        return;
    }
    // A listener has room for one node only; a second registration would overwrite node_ and
    // strand its pointer in the first node's list.
    if (listener->registered_) {
        log("EventDispatcher: the listener is registered already");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    // A node outside the running scene hears nothing until it enters.
    listener->paused_ = node->isPaused();
    // This entry owns the reference; the one in byNode_ is a bare pointer, valid only as long as
    // this one exists.
    listeners_.push_back(listener);
    byNode_[node].push_back(listener);
}

// The listener must be registered. Its fields and its byNode_ entry are settled before the
// reference goes, so code run by the release finds both containers in agreement about the node.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    auto node = byNode_.find(listener->node_);
    if (node != byNode_.end()) {
        auto& list = node->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        // No empty lists are kept, so byNode_ holds no key for a node without listeners, not even
        // after that node is destroyed.
        if (list.empty())
            byNode_.erase(node);
    }
    listener->node_ = nullptr;
    // Claims must not survive into a later registration, and clearing them lets go of the touches.
    if (listener->type_ == EventListener::Type::TouchOneByOne) {
        static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
    }
    // Held past the erase: the last release may run destructors that come back to the dispatcher.
    const RefPtr<EventListener> held(listener);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_)
        return;
    unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node)
        return;
    forSubtree(node, recursive, [this](Node* n) {
        auto it = byNode_.find(n);
        if (it == byNode_.end())
            return;
        // Copied because unregister erases from this very list and drops the map entry once it is
        // empty.
        const std::vector<EventListener*> list = it->second;
        for (EventListener* l : list)
            unregister(l);
    });
}

// Affects the listeners registered at this moment; one added later takes its paused state from the
// node. A paused listener keeps its claims.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node)
        return;
    forSubtree(node, recursive, [this](Node* n) {
        auto it = byNode_.find(n);
        if (it == byNode_.end())
            return;
        for (EventListener* l : it->second)
            l->paused_ = true;
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node)
        return;
    forSubtree(node, recursive, [this](Node* n) {
        auto it = byNode_.find(n);
        if (it == byNode_.end())
            return;
        for (EventListener* l : it->second)
            l->paused_ = false;
    });
}

void EventDispatcher::removeAllEventListeners() {
    // Looks at listeners_ afresh each round, since releasing one listener may remove others.
    while (!listeners_.empty())
        unregister(listeners_.back());
}

void EventDispatcher::reset() {
    removeAllEventListeners();
    touches_.clear();
    enabled_ = true;
}

// Goes back to front: children with negative z, the node itself, then the other children. This
// relies on getChildren() being sorted by z. With children at -1, 0 and 2 the order is -1, node,
// 0, 2, which the caller reverses to 2, 0, node, -1.
void EventDispatcher::collectInDrawingOrder(Node* node, std::vector<RefPtr<EventListener>>& out) const {
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectInDrawingOrder(children[i], out);
    auto it = byNode_.find(node);
    if (it != byNode_.end()) {
        // Reversed with everything else below, so that the first registered of a node still comes first.
        for (auto l = it->second.rbegin(); l != it->second.rend(); ++l)
            out.push_back(*l);
    }
    for (; i < children.size(); ++i)
        collectInDrawingOrder(children[i], out);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& location) {
    dispatchTouches(phase, {TouchPoint{id, location}});
}

// A move or end for an unknown id is dropped, so the result may be shorter than `points` or empty.
// A known finger keeps the same Touch object from Began to its end, which is what claims are
// matched by.
std::vector<RefPtr<Touch>> EventDispatcher::trackTouches(TouchPhase phase,
                                                         const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> touches;
    for (const TouchPoint& p : points) {
        auto it = touches_.find(p.id);
        if (phase == TouchPhase::Began) {
            if (it != touches_.end()) {
                // A finger we never saw lifted: forget it and start again.
                forgetTouch(it->second);
                // emplace leaves an existing key alone, so the old entry has to go before the new
                // Touch can take the id.
                touches_.erase(it);
            }
            auto* touch = new Touch(p.id, p.location);
            touches_.emplace(p.id, RefPtr<Touch>::adopt(touch));
            touches.push_back(touch);
        } else if (it != touches_.end()) {
            it->second->moveTo(p.location);
            touches.push_back(it->second);
        }
    }
    return touches;
}

// Runs after delivery, so a lifted finger still counts as active while its end handlers run.
void EventDispatcher::untrackLifted(TouchPhase phase, const std::vector<RefPtr<Touch>>& touches) {
    if (phase != TouchPhase::Ended && phase != TouchPhase::Cancelled)
        return;
    for (Touch* t : touches) {
        auto it = touches_.find(t->getId());
        // A handler may have started a new finger under the same id. Comparing the objects keeps
        // that new touch in the map.
        if (it != touches_.end() && it->second == t) {
            forgetTouch(t);
            touches_.erase(it);
        }
    }
}

// Offers the remaining touches to one listener before going on to the next. With touches 1 and 2,
// a front listener that claims 1 and swallows leaves only 2 for those below. Its claim swallows
// the later moves and the end of touch 1 in the same way.
void EventDispatcher::dispatchOneByOne(TouchPhase phase, const std::vector<RefPtr<EventListener>>& order,
                                       EventTouch& event, std::vector<Touch*>& left) {
    for (EventListener* l : order) {
        if (left.empty() || event.isStopped())
            break;
        if (l->getType() != EventListener::Type::TouchOneByOne || !hears(l))
            continue;
        auto* one = static_cast<EventListenerTouchOneByOne*>(l);
        for (auto t = left.begin(); t != left.end();) {
            Touch* touch = *t;
            bool claimed = false;
            event.setCurrentTarget(one->getAssociatedNode());
            if (phase == TouchPhase::Began) {
                // Registration is tested after the handler has run: a listener that removed itself
                // there gets no claim, and the touch goes on to those below even if it returned
                // true.
                if (one->onTouchBegan && one->onTouchBegan(touch, &event) && one->isRegistered()) {
                    claimed = true;
                    one->claimed_.push_back(touch);
                }
            } else if (one->hasClaimed(touch)) {
                claimed = true;
                if (phase == TouchPhase::Moved) {
                    if (one->onTouchMoved)
                        one->onTouchMoved(touch, &event);
                } else {
                    auto& c = one->claimed_;
                    // The claim goes before the handler is called. If the handler calls
                    // cancelAllTouches, the touch is still tracked, but this listener is not
                    // called for it a second time.
                    c.erase(std::remove(c.begin(), c.end(), touch), c.end());
                    const auto& handler =
                        phase == TouchPhase::Ended ? one->onTouchEnded : one->onTouchCancelled;
                    if (handler)
                        handler(touch, &event);
                }
            }
            // A claim without swallowing leaves the touch in `left`, so several listeners can
            // follow the same finger.
            if (claimed && one->isSwallowTouches()) {
                t = left.erase(t);
            } else {
                ++t;
            }
            // After removing itself the listener has no node and must not be called for the
            // remaining touches.
            if (!one->isRegistered() || event.isStopped())
                break;
        }
    }
}

void EventDispatcher::dispatchAllAtOnce(TouchPhase phase, const std::vector<RefPtr<EventListener>>& order,
                                        EventTouch& event, const std::vector<Touch*>& left) {
    if (left.empty())
        return;
    for (EventListener* l : order) {
        if (event.isStopped())
            break;
        if (l->getType() != EventListener::Type::TouchAllAtOnce || !hears(l))
            continue;
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l);
        event.setCurrentTarget(all->getAssociatedNode());
        switch (phase) {
            case TouchPhase::Began:
                if (all->onTouchesBegan)
                    all->onTouchesBegan(left, &event);
                break;
            case TouchPhase::Moved:
                if (all->onTouchesMoved)
                    all->onTouchesMoved(left, &event);
                break;
            case TouchPhase::Ended:
                if (all->onTouchesEnded)
                    all->onTouchesEnded(left, &event);
                break;
            case TouchPhase::Cancelled:
                if (all->onTouchesCancelled)
                    all->onTouchesCancelled(left, &event);
                break;
        }
    }
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    // Track the fingers first: the dispatcher's own idea of what is down stays right even while nothing
    // is delivered.
    // Held to the end of the pass: a handler may cancel or start fingers, which drops them from touches_.
    const std::vector<RefPtr<Touch>> touches = trackTouches(phase, points);

    Scene* scene = Director::getInstance()->getRunningScene();
    if (enabled_ && scene && !touches.empty()) {
        // Held through the pass: a handler may remove listeners, its own included.
        std::vector<RefPtr<EventListener>> order;
        collectInDrawingOrder(scene, order);
        std::reverse(order.begin(), order.end());

        // One-by-one listeners first, front to back; the all-at-once ones get what none swallowed.
        std::vector<Touch*> left(touches.begin(), touches.end());
        // The event copies the list now, so getTouches() still names touches that are swallowed
        // later. Both lists hold bare pointers that `touches` keeps alive.
        EventTouch event(phase, left);
        dispatchOneByOne(phase, order, event, left);
        dispatchAllAtOnce(phase, order, event, left);
    }

    untrackLifted(phase, touches);
}

// Needed for listeners that the pass did not reach, being paused, disabled or behind a stopped
// event: their claims would otherwise keep the lifted touch. One find is enough, as a Touch is
// offered for claiming only in its Began pass.
void EventDispatcher::forgetTouch(Touch* touch) {
    for (EventListener* l : listeners_) {
        if (l->type_ != EventListener::Type::TouchOneByOne)
            continue;
        auto& c = static_cast<EventListenerTouchOneByOne*>(l)->claimed_;
        auto it = std::find(c.begin(), c.end(), touch);
        if (it != c.end())
            c.erase(it);
    }
}

void EventDispatcher::cancelAllTouches() {
    // Collected first, because the dispatch below removes entries from touches_. All fingers go
    // out in one pass, each at its last known place.
    std::vector<TouchPoint> points;
    for (const auto& [id, touch] : touches_)
        points.push_back({id, touch->getLocation()});
    if (!points.empty())
        dispatchTouches(TouchPhase::Cancelled, points);
}

}  // namespace engine
