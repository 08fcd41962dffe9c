// Sections: moves, jumps, scales, rotations, fades, tints, delay, then the composites (sequence, spawn,
// repeat, repeat forever), which keep their own clock in double seconds and snap to part boundaries.
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

// The same tolerance as the whole action's end, so parts and whole agree on when a boundary is
// reached.
constexpr double kEps = ActionInterval::TIME_EPSILON;

float lerp(float from, float to, float t) {
    // Returns `to` itself at the end, as from + (to - from) can miss it by a rounding error.
    return t >= 1.f ? to : from + (to - from) * t;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    if (t >= 1.f)
        return to;
    // Worked out in float because the difference may be negative: 200 to 100 at t 0.25 gives 175.
    // Rounding is to the nearest, so 0 to 255 at t 0.5 gives 128.
    const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Progress of a part `into` seconds of its `duration`; a hair past its start counts as its start.
float progressWithin(double into, double duration) {
    // Callers come here only when the part's end is more than kEps away, so a part no longer than
    // kEps always leaves by this return and the division never meets a duration of 0.
    if (into < kEps)
        return 0.f;
    return static_cast<float>(std::min(into / duration, 1.0));
}

// Fresh autoreleased copies of the parts, or an empty list when one cannot be copied.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& parts) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts.size());
    for (const FiniteTimeAction* part : parts)
        copies.push_back(part->clone());
    return copies;
}

// Holds the actions in `parts` without their trailing nulls; false when a null sits before a real action.
bool takeParts(const char* who, const std::vector<FiniteTimeAction*>& actions,
               std::vector<RefPtr<FiniteTimeAction>>& parts) {
    // {a, b, null} holds two parts, {a, null, b} is refused. An empty list, or one of nulls only,
    // passes and holds none. `parts` is left as it was on failure.
    auto end = actions.end();
    while (end != actions.begin() && *(end - 1) == nullptr)
        --end;
    if (std::find(actions.begin(), end, nullptr) != end) {
        log("%s: a null action in the list", who);
        return false;
    }
    // Driven by progress alone, an endless part would stand still for its share and then end.
    if (std::any_of(actions.begin(), end, [](const FiniteTimeAction* p) {
            return dynamic_cast<const RepeatForever*>(p) != nullptr;
        })) {
        log("%s: a repeat-forever part cannot run inside; repeat the whole instead", who);
        return false;
    }
    parts.assign(actions.begin(), end);
    return true;
}

}  // namespace

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased(new MoveBy, [&](MoveBy* a) { return a->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target ? target->getPosition() : Vec2();
    drift_ = Vec2();
}

// Shares the node with whatever else moves it. Any difference between where the node is and where
// the last update left it was made by others; it adds up in drift_ and is put on top of this
// action's own path. Going from x 0 to 100, an update at t 0.5 sets 50; if something then pushes
// the node to 60, drift_ becomes 10 and the last update sets 110. Two moves on one node therefore
// add up, and a MoveTo ends off its point by what others added.
void MoveBy::update(float t) {
    if (!target_)
        return;
    drift_ += target_->getPosition() - previous_;
    const Vec2 end = endPosition();
    const Vec2 p = t >= 1.f ? end + drift_ : start_ + (end - start_) * t + drift_;
    target_->setPosition(p);
    // Must be exactly what was set, or the next update would take this action's own movement for
    // drift.
    previous_ = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased(new MoveTo, [&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    end_ = position;
    return ActionInterval::initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The way to go depends on where the node stands now, so it is worked out at each start, after
    // the base has read start_.
    delta_ = end_ - start_;
}

// --- JumpBy / JumpTo ---

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased(new JumpBy,
                              [&](JumpBy* a) { return a->initWithDuration(duration, delta, height, jumps); });
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    // Zero jumps would leave no arc and a negative count would turn the phase round, so both are
    // refused before anything is stored.
    if (jumps < 1) {
        log("JumpBy: %d jumps; at least one is needed", jumps);
        return false;
    }
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return ActionInterval::initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target ? target->getPosition() : Vec2();
    drift_ = Vec2();
}

// Keeps drift as MoveBy does, so a jump and a move can run on one node together.
void JumpBy::update(float t) {
    if (!target_)
        return;
    drift_ += target_->getPosition() - previous_;
    const Vec2 end = endPosition();
    Vec2 p;
    if (t >= 1.f) {
        p = end + drift_;
    } else {
        // nt counts jumps and f is the share of the current one. 4 * f * (1 - f) is a parabola, 0
        // at both ends of a jump and 1 in its middle. With 2 jumps of height 30, t 0.25 gives nt
        // 0.5 and f 0.5, 30 above the straight line; t 0.5 gives nt 1 and f 0, back on it.
        const float nt = static_cast<float>(jumps_) * t;
        const float f = nt - std::floor(nt);
        const Vec2 d = end - start_;
        p = Vec2(start_.x + d.x * t, start_.y + d.y * t + 4.f * height_ * f * (1.f - f)) + drift_;
    }
    target_->setPosition(p);
    previous_ = p;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased(
        new JumpTo, [&](JumpTo* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    // The zero delta only fills the slot until startWithTarget() works out the real one.
    return JumpBy::initWithDuration(duration, Vec2(), height, jumps);
}

JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased(new ScaleTo,
                              [&](ScaleTo* a) { return a->initWithDuration(duration, scaleX, scaleY); });
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return ActionInterval::initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without a node the start values stay as they were; update() does nothing then, so they are
    // not used.
    if (!target)
        return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased(new ScaleBy,
                              [&](ScaleBy* a) { return a->initWithDuration(duration, scaleX, scaleY); });
}

bool ScaleBy::initWithDuration(float duration, float scaleX, float scaleY) {
    // The factors are kept apart from the end values, which each start overwrites; clone() needs
    // the factors.
    byX_ = scaleX;
    byY_ = scaleY;
    return ScaleTo::initWithDuration(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, byX_, byY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Relative to the scale at this start: from 2 by 1.5 the end is 3, and a second start from
    // there, as in a Repeat, goes on to 4.5.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- RotateBy / RotateTo ---

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return createAutoreleased(new RotateBy,
                              [&](RotateBy* a) { return a->initWithDuration(duration, deltaDegrees); });
}

bool RotateBy::initWithDuration(float duration, float deltaDegrees) {
    delta_ = deltaDegrees;
    return ActionInterval::initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
}

void RotateBy::update(float t) {
    if (!target_)
        return;
    // The angle is not wrapped, so 720 degrees makes two full turns.
    target_->setRotation(t >= 1.f ? start_ + delta_ : start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased(new RotateTo,
                              [&](RotateTo* a) { return a->initWithDuration(duration, degrees); });
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    end_ = degrees;
    return ActionInterval::initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
    // The turn brought into (-180, 180]: half a turn goes forwards.
    float diff = std::fmod(end_ - start_, 360.f);
    // fmod leaves a value between -360 and 360 with the sign of the difference, so one correction
    // is enough. From 350 to 10 the difference is -340 and becomes 20, a short turn forwards; from
    // 0 to 270 it becomes -90. Exactly -180 becomes 180.
    if (diff > 180.f)
        diff -= 360.f;
    if (diff <= -180.f)
        diff += 360.f;
    diff_ = diff;
}

void RotateTo::update(float t) {
    if (!target_)
        return;
    // Ends on the angle asked for, not on start plus turn: going from 350 to 10 the angle climbs
    // towards 370 and is then set to 10, which is the same heading.
    target_->setRotation(t >= 1.f ? end_ : start_ + diff_ * t);
}

// --- FadeTo / FadeIn / FadeOut ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased(new FadeTo, [&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    end_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_)
        target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    // Fades from the opacity the node has at the start, not from 0; a node already at 255 shows no
    // change, so hide it first for a full fade.
    return createAutoreleased(new FadeIn, [&](FadeIn* a) { return a->initWithDuration(duration, 255); });
}

FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    // Likewise starts from the current opacity, so a half-faded node goes down from there.
    return createAutoreleased(new FadeOut, [&](FadeOut* a) { return a->initWithDuration(duration, 0); });
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

// --- TintTo ---

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased(new TintTo, [&](TintTo* a) { return a->initWithDuration(duration, color); });
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    end_ = color;
    return ActionInterval::initWithDuration(duration);
}

TintTo* TintTo::clone() const {
    return create(duration_, end_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target)
        start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_)
        return;
    target_->setColor(
        Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)));
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased(new DelayTime, [&](DelayTime* a) { return a->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

// --- Sequence ---

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased(new Sequence, [&](Sequence* a) { return a->init(actions); });
}

// ends_ holds the running total after each part, in double: durations 0.5, 0 and 1 give ends 0.5,
// 0.5 and 1.5. With no parts the total is 0 and the sequence is over in its first step.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!takeParts("Sequence", actions, parts_))
        return false;
    ends_.clear();
    double total = 0.0;
    for (FiniteTimeAction* part : parts_) {
        total += part->getDuration();
        ends_.push_back(total);
    }
    return ActionInterval::initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const {
    return create(cloneAll(parts_));
}

// Starts no part yet. Each one starts in update() when its turn comes, so that it reads the values
// the parts before it have left on the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the part under way needs stopping: earlier ones were stopped as they finished and later
    // ones have not started.
    if (current_ < parts_.size() && currentStarted_)
        parts_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Turns progress back into seconds and runs through every part whose end has passed, then gives
// the current one its share. With ends 0.5, 0.5 and 1.5, an update at 0.5 s finishes the first
// part, runs the instant, and starts the third at progress 0. A long frame can finish several
// parts at once, none skipped. current_ only goes up, so a smaller t does not bring back finished
// parts.
void Sequence::update(float t) {
    const bool atEnd = t >= 1.f;
    const double time = atEnd ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    // Parts whose end has been reached finish here in order; instants included, each once.
    while (current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        if (!currentStarted_) {
            currentStarted_ = true;
            part->startWithTarget(target_);
        }
        const double end = ends_[current_];
        // atEnd finishes everything left, even if the total lost a little when it was rounded to
        // the float duration_.
        if (atEnd || time >= end - kEps) {
            // Moved on before the part's last update, which may run a callback: a stop() from in
            // there then finds no part under way and does not stop this one a second time.
            currentStarted_ = false;
            ++current_;
            part->update(1.f);
            part->stop();
            continue;
        }
        part->update(progressWithin(time - (end - part->getDuration()), part->getDuration()));
        break;
    }
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased(new Spawn, [&](Spawn* a) { return a->init(actions); });
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!takeParts("Spawn", actions, parts_))
        return false;
    // The longest part sets the length; shorter ones finish early and are left alone after that.
    // No parts gives 0.
    float longest = 0.f;
    for (FiniteTimeAction* part : parts_)
        longest = std::max(longest, part->getDuration());
    finished_.assign(parts_.size(), false);
    return ActionInterval::initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    return create(cloneAll(parts_));
}

// All parts start at once, before any has changed the node, so they read the same start values.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (FiniteTimeAction* part : parts_)
        part->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!finished_[i])
            parts_[i]->stop();
        // Marked so that a second stop(), or a later update without a new start, leaves the part
        // alone.
        finished_[i] = true;
    }
    ActionInterval::stop();
}

// Each part gets progress over its own duration: with parts of 0.5 and 2 s, an update at 1 s finds
// the first finished and gives the second 0.5. An instant has duration 0 and so runs in the first
// update.
void Spawn::update(float t) {
    const bool atEnd = t >= 1.f;
    const double time = atEnd ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i])
            continue;
        FiniteTimeAction* part = parts_[i].get();
        const double d = part->getDuration();
        if (atEnd || time >= d - kEps) {
            // Set before the part's last update, so a stop() called from inside it does not stop
            // the part again.
            finished_[i] = true;
            part->update(1.f);
            part->stop();
        } else {
            // Getting here with time at 0 or later means d is above kEps, so it can be divided by.
            part->update(static_cast<float>(std::clamp(time / d, 0.0, 1.0)));
        }
    }
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased(new Repeat, [&](Repeat* a) { return a->init(action, times); });
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: the action to repeat is null");
        return false;
    }
    inner_ = action;
    times_ = times;
    // Multiplied in double and rounded once. With times 0 the duration is 0 and the inner action
    // is neither started nor updated.
    return ActionInterval::initWithDuration(
        static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* copy = inner_->clone();
    return copy ? create(copy, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0)
        inner_->startWithTarget(target);
}

void Repeat::stop() {
    // When all rounds are done the inner action has already been stopped by update().
    if (completed_ < times_)
        inner_->stop();
    completed_ = times_;
    ActionInterval::stop();
}

// Finishes every round whose end has passed, then places the current one. An inner action of 0.5 s
// repeated 3 times, at 1.2 s, has two rounds done; the third began at 1.0, so it gets 0.2 / 0.5 =
// 0.4. An inner action of duration 0 goes through all its rounds in the first update.
void Repeat::update(float t) {
    const bool atEnd = t >= 1.f;
    const double time = atEnd ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    const double d = inner_->getDuration();
    while (completed_ < times_) {
        const double cycleStart = static_cast<double>(completed_) * d;
        if (atEnd || time >= cycleStart + d - kEps) {
            ++completed_;
            inner_->update(1.f);
            inner_->stop();
            // Started again only if a round is left. The fresh start reads new start values, so a
            // repeated MoveBy goes on from where the last round ended.
            if (completed_ < times_)
                inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(progressWithin(time - cycleStart, d));
        break;
    }
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased(new RepeatForever, [&](RepeatForever* a) { return a->init(action); });
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: the action to repeat is null");
        return false;
    }
    inner_ = action;
    // The duration is that of one round; step() below never sets done_, so reaching it does not
    // end the action.
    return ActionInterval::initWithDuration(action->getDuration());
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* copy = inner_->clone();
    return copy ? create(copy) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    cycles_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Replaces the base step, which would finish after one round. elapsed_ runs on over all rounds,
// and each round's start is cycles_ * d, not a sum built up round by round, so rounding errors do
// not pile up.
void RepeatForever::step(float dt) {
    elapsed_ += stepSeconds(dt);
    const double d = inner_->getDuration();
    // The loop below would not end with a duration of 0, as no finished round would use up any
    // time.
    if (d <= kEps) {
        // Nothing to spread over time: one round a frame.
        inner_->update(1.f);
        inner_->stop();
        ++cycles_;
        inner_->startWithTarget(target_);
        return;
    }
    // A long frame finishes as many rounds as fit: with rounds of 0.5 s, a first step of 1.2 s
    // ends two and leaves the third at 0.4.
    for (;;) {
        const double cycleStart = static_cast<double>(cycles_) * d;
        const double local = elapsed_ - cycleStart;
        if (local >= d - kEps) {
            inner_->update(1.f);
            inner_->stop();
            ++cycles_;
            inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(progressWithin(local, d));
        break;
    }
}

}  // namespace engine
