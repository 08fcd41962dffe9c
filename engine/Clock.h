// Wall-clock seconds for the game's time rules. Headless runs take them from the frame count, so every rule
// that waits for real time plays out the same way on every run.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Clock {
public:
    Clock() = delete;

    // Seconds since the epoch, from the source chosen below (the system clock by default).
    static int64_t now();

    // startSeconds + frames / 60 in whole seconds, frames as the counter reports them.
    static void useFrameTime(int64_t startSeconds, std::function<uint64_t()> frameCounter);
    static void useSystemTime();
    // Always the same second, until another source is chosen.
    static void setFixed(int64_t seconds);
};

}  // namespace engine
