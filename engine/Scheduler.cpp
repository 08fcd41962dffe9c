#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {
// Frames of 1/60 s summed in floats land a hair short of round intervals; this keeps them on their frame.
constexpr double kTimeEpsilon = 1e-4;
// A bound on catch-up firings in one update, for intervals far below the frame time.
constexpr int kMaxFiringsPerUpdate = 1000;
}  // namespace

struct Scheduler::Entry {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    float interval = 0.f;
    unsigned repeat = REPEAT_FOREVER;
    float delay = 0.f;
    double elapsed = 0.0;  // double: long intervals summed from frames must not drift
    unsigned timesExecuted = 0;
    bool useDelay = false;
    bool perFrame = false;
    bool removed = false;
    bool fresh = false;  // made during the current update: waits for the next
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::find(const std::string& key, const void* target, bool perFrame) const {
    for (const auto& e : entries_) {
        if (!e->removed && e->target == target && e->perFrame == perFrame && (perFrame || e->key == key)) {
            return e.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    if (!callback || !target) {
        log("Scheduler::schedule: '%s' needs a callback and a target", key.c_str());
        return;
    }
    if (Entry* old = find(key, target, false))
        remove(*old);
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = std::max(0.f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.f, delay);
    e->useDelay = delay > 0.f;
    e->fresh = updating_;
    entries_.push_back(std::move(e));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Entry* e = find(key, target, false))
        remove(*e);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return find(key, target, false) != nullptr;
}

void Scheduler::scheduleUpdate(const void* target, Callback update) {
    if (!update || !target) {
        log("Scheduler::scheduleUpdate: needs a callback and a target");
        return;
    }
    if (find({}, target, true))
        return;
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->callback = std::move(update);
    e->perFrame = true;
    e->fresh = updating_;
    // update() runs per-frame entries in a pass of their own, so appending keeps their order of scheduling.
    entries_.push_back(std::move(e));
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Entry* e = find({}, target, true))
        remove(*e);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return find({}, target, true) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& e : entries_) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            needsSweep_ = true;
        }
    }
    pausedTargets_.erase(target);
    if (!updating_)
        sweep();
}

void Scheduler::pauseTarget(const void* target) {
    if (target)
        pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.count(target) != 0;
}

void Scheduler::remove(Entry& entry) {
    entry.removed = true;
    needsSweep_ = true;
    if (!updating_)
        sweep();
}

void Scheduler::sweep() {
    if (!needsSweep_)
        return;
    // Moving the callbacks out before destroying them: a callback's captures may own things whose
    // destruction schedules again.
    std::vector<std::unique_ptr<Entry>> dead;
    auto it =
        std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; });
    dead.insert(dead.end(), std::make_move_iterator(it), std::make_move_iterator(entries_.end()));
    entries_.erase(it, entries_.end());
    needsSweep_ = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Per-frame updates first, then the timers, each in order of scheduling. New entries are appended and
    // marked fresh, so walking by index is safe.
    for (int pass = 0; pass < 2; ++pass) {
        const bool perFramePass = pass == 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = *entries_[i];
            if (e.removed || e.fresh || e.perFrame != perFramePass || isTargetPaused(e.target))
                continue;
            if (e.perFrame) {
                e.callback(dt);
                continue;
            }
            e.elapsed += dt;
            for (int firings = 0; firings < kMaxFiringsPerUpdate && !e.removed; ++firings) {
                const double due = e.useDelay ? e.delay : e.interval;
                if (e.elapsed + kTimeEpsilon < due)
                    break;
                const float passed = static_cast<float>(e.elapsed);
                // Every-frame schedules fire once an update; interval ones keep their phase (no drift) and
                // catch up when a long step spans several intervals.
                const bool once = e.interval <= 0.f;
                e.elapsed = once ? 0.0 : e.elapsed - due;
                e.useDelay = false;
                ++e.timesExecuted;
                if (e.repeat != REPEAT_FOREVER && e.timesExecuted > e.repeat) {
                    e.removed = true;
                    needsSweep_ = true;
                }
                e.callback(passed);
                if (once || isTargetPaused(e.target))
                    break;
            }
        }
    }
    for (auto& e : entries_)
        e->fresh = false;
    updating_ = false;
    sweep();
}

size_t Scheduler::getScheduleCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; }));
}

void Scheduler::removeAll() {
    for (auto& e : entries_) {
        e->removed = true;
        needsSweep_ = true;
    }
    pausedTargets_.clear();
    if (!updating_)
        sweep();
}

}  // namespace engine
