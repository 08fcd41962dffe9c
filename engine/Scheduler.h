// Runs callbacks against targets: once a frame, every interval (with a repeat count and a first delay), or
// once after a delay. Schedules are keyed per target. A paused target's schedules stand still and go on
// where they stopped on resume. Callbacks may schedule and unschedule anything, themselves included; a
// schedule made during update() first runs in the next update().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Fires after `delay`, then every `interval` seconds (0: every frame), `repeat` more times after the
    // first (REPEAT_FOREVER). Scheduling a key again replaces the old schedule. The callback gets the time
    // since it last fired.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(Callback callback, const void* target, float interval, const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.f, key);
    }
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0.f, 0, delay, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Once a frame, before the interval callbacks, in order of scheduling. One per target.
    void scheduleUpdate(const void* target, Callback update);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Everything of the target, and its paused state.
    void unscheduleAllForTarget(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void update(float dt);
    // Live schedules, update entries included.
    size_t getScheduleCount() const;
    void removeAll();

private:
    struct Entry;
    Entry* find(const std::string& key, const void* target, bool perFrame) const;
    void remove(Entry& entry);
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_set<const void*> pausedTargets_;
    bool updating_ = false;
    bool needsSweep_ = false;
};

}  // namespace engine
