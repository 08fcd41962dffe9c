#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAll();
}

ActionManager::TargetActions* ActionManager::find(const Node* target) {
    for (TargetActions& t : targets_) {
        if (t.target == target)
            return &t;
    }
    return nullptr;
}

const ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    for (const TargetActions& t : targets_) {
        if (t.target == target)
            return &t;
    }
    return nullptr;
}

void ActionManager::detach(Entry& entry) {
    // An action being stepped right now is held by update() as well, so this never frees it mid-step.
    const RefPtr<Action> action = std::move(entry.action);
    if (!action)
        return;
    action->scheduled_ = false;
    needsSweep_ = true;
}

void ActionManager::sweep() {
    if (updating_ || !needsSweep_)
        return;
    needsSweep_ = false;
    for (TargetActions& t : targets_) {
        auto& list = t.actions;
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.action == nullptr; }),
            list.end());
    }
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const TargetActions& t) { return t.actions.empty(); }),
                   targets_.end());
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction needs an action and a target");
        return;
    }
    if (action->scheduled_) {
        log("ActionManager: action %p is already running; it is not added again", static_cast<void*>(action));
        return;
    }
    TargetActions* entry = find(target);
    if (!entry) {
        targets_.push_back(TargetActions{target, paused, {}});
        entry = &targets_.back();
    } else if (std::none_of(entry->actions.begin(), entry->actions.end(),
                            [](const Entry& e) { return e.action != nullptr; })) {
        // Only dead entries left (maybe from an earlier node at the same address): start over.
        entry->paused = paused;
    }
    action->scheduled_ = true;
    action->setTarget(target);
    action->setOriginalTarget(target);
    entry->actions.push_back(Entry{action, currentFrame_, false});
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* entry = find(target);
    if (!entry)
        return;
    // Detaching can free the last reference to something whose destructor comes back here; index, not
    // iterate.
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        detach(entry->actions[i]);
        entry = find(target);
        if (!entry)
            return;
    }
    sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->scheduled_)
        return;
    for (TargetActions& t : targets_) {
        for (Entry& e : t.actions) {
            if (e.action == action) {
                detach(e);
                sweep();
                return;
            }
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) {
        log("ActionManager: getActionByTag with no tag");
        return nullptr;
    }
    const TargetActions* entry = find(target);
    if (!entry)
        return nullptr;
    for (const Entry& e : entry->actions) {
        if (e.action && e.action->getTag() == tag)
            return e.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetActions* entry = find(target);
    if (!entry)
        return 0;
    return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [](const Entry& e) { return e.action != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetActions* entry = find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* entry = find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const TargetActions* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action; ignored");
        return;
    }
    updating_ = true;
    // Callbacks may add targets and actions (the vectors can grow and move), so everything goes by index and
    // is looked up again after each step. Actions added now carry this frame's number and wait for the next.
    for (size_t ti = 0; ti < targets_.size(); ++ti) {
        // Held while its actions step: a callback may remove it from its parent. Letting go of it at the end
        // of the pass may destroy it; its destructor only marks entries, which is safe here.
        RefPtr<Node> target;
        for (size_t ai = 0; ai < targets_[ti].actions.size(); ++ai) {
            if (targets_[ti].paused)
                break;
            Entry& entry = targets_[ti].actions[ai];
            if (!entry.action || entry.addedFrame == currentFrame_)
                continue;
            if (!target)
                target = targets_[ti].target;
            // Held through its step: a callback may remove it.
            const RefPtr<Action> action = entry.action;
            if (!entry.started) {
                entry.started = true;
                action->startWithTarget(target);
            }
            if (targets_[ti].actions[ai].action == action)
                action->step(dt);
            if (targets_[ti].actions[ai].action == action && action->isDone()) {
                action->stop();
                if (targets_[ti].actions[ai].action == action)
                    detach(targets_[ti].actions[ai]);
            }
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::removeAll() {
    for (size_t ti = 0; ti < targets_.size(); ++ti) {
        for (size_t ai = 0; ai < targets_[ti].actions.size(); ++ai)
            detach(targets_[ti].actions[ai]);
    }
    sweep();
}

}  // namespace engine
