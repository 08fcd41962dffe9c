// Node: the element of the scene graph. Children are ordered by local z-order, then by order of insertion;
// a parent retains its children. Rotation is in degrees, clockwise. Positions are in the parent's space.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class EventDispatcher;
class Renderer;
class Scheduler;
class ActionManager;

// JSON fragments a node adds to the scene dump ("frame", "text", "enabled", ...): key and encoded value.
using DumpFields = std::vector<std::pair<std::string, std::string>>;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // --- tree ---
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In drawing order: z-order, then insertion.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    // --- geometry ---
    const Vec2& getPosition() const { return position_; }
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const;
    // Scenes and layers are placed by their bottom-left corner whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);

    float getScale() const { return scaleX_; }  // the x scale, as callers of a uniform scale expect
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);

    float getRotation() const { return rotation_; }
    void setRotation(float degrees);

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    // --- colour ---
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    // Own opacity times the parent's displayed opacity where the parent cascades.
    uint8_t getDisplayedOpacity() const;
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    Color3B getDisplayedColor() const;
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }

    // --- transforms ---
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point rather than the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The box around the transformed content rectangle, in the parent's space.
    Rect getBoundingBox() const;

    // --- life in the running scene ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions and schedules (and its children's).
    virtual void cleanup();
    bool isRunning() const { return running_; }
    bool isTransitionFinished() const { return transitionFinished_; }

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- schedules ---
    // update(dt) once a frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Every `interval` seconds (0: every frame), `repeat` more times after the first (REPEAT_FOREVER), after
    // `delay`. The key names the schedule on this node.
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Own actions, schedules and touch listeners only; children go on.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // --- drawing ---
    // Draws this node and its children: children below z 0 first, then the node, then the rest. The parent's
    // opacity and colour are what this node multiplies its own with (white and 255 unless the parent
    // cascades).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws the node's own content; `toWorld` is its node-to-world transform.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) {
        (void)renderer;
        (void)toWorld;
        (void)displayedColor;
    }

    // Extra fields of the scene dump (sprites add "frame", labels "text", menus "enabled").
    virtual void addDumpFields(DumpFields& fields) const { (void)fields; }

protected:
    Node();
    Scheduler& scheduler() const;
    ActionManager& actionManager() const;
    EventDispatcher& eventDispatcher() const;

private:
    // Stops or restarts schedules, actions and listeners without touching the node's own paused flag.
    void freeze();
    void thaw();
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    // Each holds a reference, taken in addChild and given back where it leaves: by hand, because
    // getChildren() hands out this very vector of plain pointers.
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    unsigned orderOfArrival_ = 0;
    unsigned nextOrderOfArrival_ = 0;

    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchorPointForPosition_ = false;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;

    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool transitionFinished_ = false;
    bool paused_ = false;
};

}  // namespace engine
