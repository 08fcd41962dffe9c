/*
 * Runs an inner interval action with bent progress: the ease keeps the time itself, over the
 * duration the inner had at init, and drives the inner through update(t) alone. As the inner is
 * never stepped, its start and stop have to be passed on here.
 */
#include "engine/ActionEase.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

bool checkRate(const char* who, float rate) {
    // NaN fails the comparison; infinity needs the second test.
    if (rate > 0.f && std::isfinite(rate))
        return true;
    log("%s: rate %f must be above 0", who, static_cast<double>(rate));
    return false;
}

}  // namespace

bool ActionEase::init(ActionInterval* action) {
    if (!action) {
        log("ActionEase: the action to ease is null");
        return false;
    }
    inner_ = action;
    return ActionInterval::initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The end skips the curve, so the inner gets exactly 1 and lands on its end values.
    inner_->update(t >= 1.f ? 1.f : ease(t));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!checkRate("EaseIn", rate))
        return nullptr;
    return createAutoreleased(new EaseIn, [&](EaseIn* a) {
        a->rate_ = rate;
        return a->init(action);
    });
}

EaseIn* EaseIn::clone() const {
    ActionInterval* copy = inner_->clone();
    return copy ? create(copy, rate_) : nullptr;
}

float EaseIn::ease(float t) const {
    // With rate 2, half the time gives 0.25 of the way.
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    if (!checkRate("EaseOut", rate))
        return nullptr;
    return createAutoreleased(new EaseOut, [&](EaseOut* a) {
        a->rate_ = rate;
        return a->init(action);
    });
}

EaseOut* EaseOut::clone() const {
    ActionInterval* copy = inner_->clone();
    return copy ? create(copy, rate_) : nullptr;
}

float EaseOut::ease(float t) const {
    // With rate 2, a quarter of the time already gives 0.5 of the way.
    return std::pow(t, 1.f / rate_);
}

}  // namespace engine
