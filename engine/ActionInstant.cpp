/*
 * One-shot effects that do their work in update(), whatever t is, and so run once for each call.
 * ActionInstant's step() makes that call once per start; a composite calls update(1) directly,
 * past that guard, and has to keep count itself. The node comes from target_, bound at the start.
 */
#include "engine/ActionInstant.h"

#include <utility>

#include "engine/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> callback) {
    return createAutoreleased(new CallFunc, [&](CallFunc* a) {
        a->callback_ = std::move(callback);
        return true;
    });
}

CallFunc* CallFunc::clone() const {
    // The clone holds its own copy of the callable, but anything captured by reference or pointer
    // is shared.
    return create(callback_);
}

void CallFunc::update(float t) {
    (void)t;
    // Calling an empty std::function would throw, so one without a callback does nothing.
    if (callback_)
        callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    return createAutoreleased(new CallFuncN, [&](CallFuncN* a) {
        a->callback_ = std::move(callback);
        return true;
    });
}

CallFuncN* CallFuncN::clone() const {
    return create(callback_);
}

void CallFuncN::update(float t) {
    (void)t;
    // Passes the node bound at the start, which is null if the action was started without one.
    if (callback_)
        callback_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased(new RemoveSelf, [&](RemoveSelf* a) {
        a->cleanup_ = cleanup;
        return true;
    });
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

void RemoveSelf::update(float t) {
    (void)t;
    if (target_)
        target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() {
    return createAutoreleased(new Show, [](Show*) { return true; });
}
Show* Show::clone() const {
    return create();
}
void Show::update(float t) {
    (void)t;
    if (target_)
        target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased(new Hide, [](Hide*) { return true; });
}
Hide* Hide::clone() const {
    return create();
}
void Hide::update(float t) {
    (void)t;
    if (target_)
        target_->setVisible(false);
}

}  // namespace engine
