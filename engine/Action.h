// Actions: tweens and one-shot effects that a node runs over time, stepped once a frame by the ActionManager.
// An interval action maps its elapsed time to t in 0..1 and calls update(t); an instant one does its work in
// its first step. Composites (sequence, spawn, repeat, ease) drive their parts through update(t) only, so
// every action must work when driven by update(t) alone.
#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;
class ActionManager;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that has not run yet, autoreleased.
    virtual Action* clone() const = 0;

    // Binds the action to its node and reads the start values.
    virtual void startWithTarget(Node* target);
    // Called once when the action has finished (or its owner ends it); unbinds the node.
    virtual void stop();
    // One frame of `dt` seconds.
    virtual void step(float dt) { (void)dt; }
    // Applies the state at progress t (0 start, 1 end).
    virtual void update(float t) { (void)t; }
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    // The node it was started on; kept after stop().
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    friend class ActionManager;

    int tag_ = INVALID_TAG;
    bool scheduled_ = false;  // held by an ActionManager right now
};

class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;

    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.f;
};

// An action with a duration. It finishes in the step where its elapsed time reaches the duration, give or
// take TIME_EPSILON, so that whole frames of 1/60 s land exactly on the end; that last step calls update(1).
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double TIME_EPSILON = 1e-4;

    ActionInterval* clone() const override = 0;

    // A negative duration counts as 0 (finished in the first step).
    bool initWithDuration(float duration);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    ActionInterval() = default;

    // Progress for an elapsed time, exactly 1 once the end is reached.
    float progressAt(double elapsed) const;
    // The seconds a step of `dt` counts for: a frame arrives as the float nearest 1/60 and counts as exactly
    // 1/60, so that hours of frames do not creep past a boundary.
    static double stepSeconds(float dt);

    // Double, so that thousands of frames do not drift past the epsilon.
    double elapsed_ = 0.0;
    bool done_ = false;
};

// Duration 0: does its work (update(1)) in its first step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() = default;

    bool done_ = false;
};

}  // namespace engine
