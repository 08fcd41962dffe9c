/*
 * Keeps the clock of actions: starting one binds its node and rewinds it, each step adds time and
 * passes the progress on to update(t), and stopping unbinds the node.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.f);
    elapsed_ = 0.0;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

float ActionInterval::progressAt(double elapsed) const {
    // Also covers a duration of 0, which would otherwise be divided by below.
    if (elapsed >= static_cast<double>(duration_) - TIME_EPSILON)
        return 1.f;
    return static_cast<float>(std::max(elapsed, 0.0) / duration_);
}

double ActionInterval::stepSeconds(float dt) {
    constexpr double kFrame = 1.0 / 60.0;
    return dt == static_cast<float>(kFrame) ? kFrame : static_cast<double>(dt);
}

void ActionInterval::step(float dt) {
    // A finished action ignores further steps, so update(1) comes once per start when stepped.
    if (done_)
        return;
    elapsed_ += stepSeconds(dt);
    const float t = progressAt(elapsed_);
    done_ = t >= 1.f;
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    if (done_)
        return;
    done_ = true;
    update(1.f);
}

}  // namespace engine
