// Runs the actions of every node. Actions of one node step in the order they were added; an action added in
// frame F takes its first step in frame F + 1. An action that finishes is stopped, removed and released.
// Removing actions or nodes from inside an action's callback is safe: entries are marked and swept after the
// frame's step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Action.h"
#include "engine/RefPtr.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Retains the action and binds it to the target; it is started in its first step. `paused` applies when
    // the target has no running actions yet (the node's own paused state).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Freezes the target's actions without losing their elapsed time.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One step of every action of unpaused targets, except those added in the current frame.
    void update(float dt);
    // The director tells the frame number before each frame.
    void setCurrentFrame(uint64_t frame) { currentFrame_ = frame; }
    uint64_t getCurrentFrame() const { return currentFrame_; }
    // Releases every action (tests and a director reset).
    void removeAll();

private:
    struct Entry {
        RefPtr<Action> action;  // null once removed, until the sweep
        uint64_t addedFrame = 0;
        bool started = false;
    };
    struct TargetActions {
        Node* target = nullptr;
        bool paused = false;
        std::vector<Entry> actions;
    };

    TargetActions* find(const Node* target);
    const TargetActions* find(const Node* target) const;
    void detach(Entry& entry);
    void sweep();

    std::vector<TargetActions> targets_;
    uint64_t currentFrame_ = 0;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
