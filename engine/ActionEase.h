// Eases: run an interval action with its progress bent by a curve. Ease in with rate r is t^r (slow start),
// ease out is t^(1/r) (slow end).
#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionEase() = default;
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> inner_;
};

class EaseIn : public ActionEase {
public:
    // A rate must be above 0.
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float getRate() const { return rate_; }

protected:
    EaseIn() = default;
    float ease(float t) const override;

    float rate_ = 1.f;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float getRate() const { return rate_; }

protected:
    EaseOut() = default;
    float ease(float t) const override;

    float rate_ = 1.f;
};

}  // namespace engine
