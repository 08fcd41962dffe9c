/*
 * Implements the scene graph node: the tree of children, placement, cascading colour, the
 * lifecycle calls, and the node's link to the director's scheduler, action manager and event
 * dispatcher. A parent owns one reference to each child and sorts its children lazily, just before
 * they are looked up or drawn. Entering and leaving the running scene passes down the tree, and
 * the running and paused flags decide whether actions and schedules added to a node start at once
 * or wait. Drawing walks the same tree, handing down the transform, opacity and colour that
 * children combine with their own.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/RefPtr.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Treats 255 as one and rounds down: 255 leaves the other value unchanged, and 200 with 128 gives
// 25600 / 255 = 100. The result always fits in a byte.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(unsigned(a) * unsigned(b) / 255u);
}

Color3B multiply(const Color3B& a, const Color3B& b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

// Lifecycle calls may add or remove children; walk a retained copy so nobody goes away under us.
template <class F>
void forEachChildSafely(const std::vector<Node*>& children, F&& f) {
    if (children.empty())
        return;
    // Children removed during the walk are still in the copy and those added are not, which is why
    // the callers check parent_ again before each call.
    const std::vector<RefPtr<Node>> copy(children.begin(), children.end());
    for (Node* child : copy)
        f(child);
}

}  // namespace

Node::Node() : anchorPoint_(0.f, 0.f) {}

// The three managers know this node by its address, so it is taken out of them before the memory
// goes. Children may outlive it through other references; their parent_ is cleared so they don't
// point at a dead node. They get no exit or cleanup calls here.
Node::~Node() {
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

Node* Node::create() {
    return createAutoreleased(new Node(), [](Node* n) { return n->init(); });
}

Scheduler& Node::scheduler() const {
    return *Director::getInstance()->getScheduler();
}
ActionManager& Node::actionManager() const {
    return *Director::getInstance()->getActionManager();
}
EventDispatcher& Node::eventDispatcher() const {
    return *Director::getInstance()->getEventDispatcher();
}

// --- tree ---

void Node::addChild(Node* child) {
    // Checked here too, because the z-order and tag are read from the child before the full
    // version is reached.
    if (!child) {
        log("Node::addChild: child is null");
        return;
    }
    addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: child is null");
        return;
    }
    addChild(child, localZOrder, child->tag_);
}

// The shorter forms end up here, so a subclass needs to override just this one to see their
// children too. A refused child is logged and left unchanged.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild: child is null");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: child already has a parent");
        return;
    }
    // Prevents a cycle: if A holds B and B holds C, adding A to C is refused. With a cycle, the
    // walks up through parent_ and down through the children would not end.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("Node::addChild: child is an ancestor of this node");
            return;
        }
    }
    // This is the reference that children_ owns; it is given back in detachChild,
    // removeAllChildrenWithCleanup or the destructor.
    child->retain();
    child->parent_ = this;
    child->tag_ = tag;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival_++;
    children_.push_back(child);
    childrenDirty_ = true;

    // A child added to a running node enters at once. If this node's transition is still going on,
    // the second call is left to onEnterTransitionDidFinish, which passes it to the children.
    if (running_) {
        child->onEnter();
        if (transitionFinished_)
            child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry INVALID_TAG, so a search for it would return some arbitrary untagged
    // child.
    if (tag == INVALID_TAG)
        return nullptr;
    // Sorted first so that, where several direct children share a tag, the one drawn first is
    // found. Grandchildren are not searched.
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->tag_ == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->name_ == name)
            return child;
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    // Callers get the live vector, not a copy: adding, removing or reordering children while
    // iterating over it can invalidate the iteration.
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_)
        return;
    // std::sort is not stable, so the order of arrival settles equal z-orders: children added with
    // z 1, 0, 0 come out as second, third, first.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_)
            return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, in which case this node is gone when the call
    // returns.
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    detachChild(child, cleanup);
}

// The exit calls and the cleanup run while the child is still attached, so they can still reach
// its parent; only then is it unlinked.
void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit calls even if they remove it from elsewhere.
    const RefPtr<Node> held(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // An exit callback may already have taken it out.
    if (child->parent_ == this) {
        // Looked up only now, since the exit calls may have changed the vector and made an earlier
        // iterator invalid.
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it != children_.end()) {
            children_.erase(it);
            child->parent_ = nullptr;
            child->release();
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> taken;
    // The list is emptied first. If an exit callback removes one of these children, detachChild no
    // longer finds it in children_ and leaves its reference alone, so this loop releases it
    // exactly once.
    taken.swap(children_);
    childrenDirty_ = false;
    for (Node* child : taken) {
        // An earlier sibling's exit may have removed this one already.
        if (running_ && child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) {
        log("Node::reorderChild: not a child of this node");
        return;
    }
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child after its siblings of equal z-order, even when its own
    // z-order doesn't change.
    child->orderOfArrival_ = nextOrderOfArrival_++;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Goes through the parent, which must mark its children as unsorted; without one there is
        // no order to update.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// --- geometry ---

void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
}
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

// --- colour ---

uint8_t Node::getDisplayedOpacity() const {
    // Climbs until a parent doesn't cascade: 128 under a cascading parent displayed at 128 gives
    // 128 * 128 / 255 = 64.
    if (parent_ && parent_->cascadeOpacity_)
        return multiply(opacity_, parent_->getDisplayedOpacity());
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_)
        return multiply(color_, parent_->getDisplayedColor());
    return color_;
}

// --- transforms ---

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    // Rotating by -degrees in y-up space turns the node clockwise.
    const float radians = -rotation_ * kPi / 180.f;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    // Ignoring the anchor for position puts the unscaled bottom-left corner at the position; rotation and
    // scale still pivot about the anchor.
    const Vec2 pivot = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    AffineTransform t;
    t.a = cosR * scaleX_;
    t.b = sinR * scaleX_;
    t.c = -sinR * scaleY_;
    t.d = cosR * scaleY_;
    // The translation is chosen so that the anchor lands on the pivot after scaling and rotating.
    // For a 100 by 50 node with a centre anchor, scale 2 and position (200, 100), tx = 200 - 2 *
    // 50 = 100 and ty = 100 - 2 * 25 = 50.
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // For a 100 by 50 node with a centre anchor, the node point (50, 25) becomes (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // Covers this node's content size only, not its children. A 100 by 50 node turned by 90
    // degrees gives a box of about 50 by 100.
    return getNodeToParentTransform().applyToRect(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- life in the running scene ---

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children enter, so a child added by one of their callbacks enters straight
    // from addChild. The running_ check below skips children that have already entered that way.
    running_ = true;
    // Also clears paused_, so a pause made earlier does not survive entering the scene.
    resume();
    forEachChildSafely(children_, [this](Node* child) {
        if (child->parent_ == this && running_ && !child->running_)
            child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk: a child added during it is not in the copy and gets its call from
    // addChild instead.
    transitionFinished_ = true;
    forEachChildSafely(children_, [this](Node* child) {
        if (child->parent_ == this && child->running_)
            child->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely(children_, [this](Node* child) {
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    // Actions and schedules are only paused here and start again in onEnter, unless cleanup
    // removes them. Listeners are removed for good, so a node that needs them must register them
    // again each time it enters.
    freeze();
    // Listeners live while the node is in the running scene.
    eventDispatcher().removeEventListenersForTarget(this);
    running_ = false;
    forEachChildSafely(children_, [this](Node* child) {
        if (child->parent_ == this && child->running_)
            child->onExit();
    });
}

void Node::cleanup() {
    // Unlike onExit, this drops actions and schedules for the whole subtree. A node removed
    // without cleanup keeps them, paused, for when it is added again.
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher().removeEventListenersForTarget(this);
    forEachChildSafely(children_, [this](Node* child) {
        if (child->parent_ == this)
            child->cleanup();
    });
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: action is null");
        return nullptr;
    }
    // The last argument tells the manager to hold the action while the node is outside the running
    // scene or paused; thaw resumes it later.
    actionManager().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    if (action)
        actionManager().removeAction(action);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

// --- schedules ---

void Node::scheduleUpdate() {
    // The lambda holds a plain pointer to this node, which is why the destructor must unschedule
    // it.
    scheduler().scheduleUpdate(this, [this](float dt) { update(dt); });
    // Keeps the schedule from ticking before the node enters the scene; onEnter resumes it.
    if (!running_ || paused_)
        scheduler().pauseTarget(this);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // Calling an empty std::function throws, so it is refused here rather than at the first tick.
    if (!callback) {
        log("Node::schedule: no callback for '%s'", key.c_str());
        return;
    }
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, key);
    if (!running_ || paused_)
        scheduler().pauseTarget(this);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Zero repeats after the first call means it runs once.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    // The flag is kept apart from freeze so that actions and schedules added during the pause also
    // start out paused, while onExit can freeze the node without marking it as paused.
    paused_ = true;
    freeze();
}

void Node::resume() {
    paused_ = false;
    thaw();
}

void Node::freeze() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
    eventDispatcher().pauseEventListenersForTarget(this);
}

void Node::thaw() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
    eventDispatcher().resumeEventListenersForTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Skips the children as well, so hiding a node hides its whole subtree.
    if (!visible_)
        return;
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    const uint8_t opacity = multiply(opacity_, parentOpacity);
    const Color3B color = multiply(color_, parentColor);
    // Without cascading, children start again from full: a node at 128 draws itself at 128 but
    // passes on 255.
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;

    sortChildrenIfNeeded();
    size_t i = 0;
    // Relies on the sort above: the loop stops at the first child with z 0 or more, and the second
    // loop goes on from there. Children at -1, 0 and 2 draw as -1, this node, 0, 2.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, toWorld, childOpacity, childColor);
    }
    draw(renderer, toWorld, Color4B(color, opacity));
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, toWorld, childOpacity, childColor);
}

}  // namespace engine
