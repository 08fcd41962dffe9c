/*
 * Answers now() from one of three sources kept in a single shared state: the system clock, a frame
 * counter, or a fixed second. The setters switch the source for all callers at once, and the time
 * is worked out anew at each call.
 */
#include "engine/Clock.h"

#include <ctime>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr uint64_t kFramesPerSecond = 60;

enum class Source { System, Frames, Fixed };

struct ClockState {
    Source source = Source::System;
    // The start second for Frames and the answer itself for Fixed; System ignores it.
    int64_t base = 0;
    std::function<uint64_t()> frameCounter;
};

ClockState& state() {
    static ClockState s;
    return s;
}

}  // namespace

int64_t Clock::now() {
    const ClockState& s = state();
    switch (s.source) {
        case Source::Frames:
            // Integer division keeps whole seconds: from a start of 1000, frame 119 gives 1001 and
            // frame 120 gives 1002.
            return s.base + static_cast<int64_t>(s.frameCounter() / kFramesPerSecond);
        case Source::Fixed:
            return s.base;
        case Source::System:
            break;
    }
    return static_cast<int64_t>(std::time(nullptr));
}

void Clock::useFrameTime(int64_t startSeconds, std::function<uint64_t()> frameCounter) {
    ClockState& s = state();
    // Calling an empty std::function throws, so now() must never meet one while the source is
    // Frames.
    if (!frameCounter) {
        log("Clock: frame time without a frame counter; the clock stays at %lld",
            static_cast<long long>(startSeconds));
        setFixed(startSeconds);
        return;
    }
    s.source = Source::Frames;
    s.base = startSeconds;
    s.frameCounter = std::move(frameCounter);
}

void Clock::useSystemTime() {
    ClockState& s = state();
    s.source = Source::System;
    // Lets go of whatever the counter captured.
    s.frameCounter = nullptr;
}

void Clock::setFixed(int64_t seconds) {
    ClockState& s = state();
    s.source = Source::Fixed;
    s.base = seconds;
    s.frameCounter = nullptr;
}

}  // namespace engine
