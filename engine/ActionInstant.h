// Instant actions: one-shot effects that happen in the action's first step, or at their place in a sequence.
#pragma once

#include <functional>

#include "engine/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    CallFunc() = default;

    std::function<void()> callback_;
};

// The callback gets the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    CallFuncN() = default;

    std::function<void(Node*)> callback_;
};

// Removes the node from its parent; with clean-up its actions and schedules stop too.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;

    bool cleanup_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;

protected:
    Hide() = default;
};

}  // namespace engine
