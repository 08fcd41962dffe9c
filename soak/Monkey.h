// A monkey for the soak run: random taps, holds, drags and two-finger chords anywhere on the screen, and now
// and then a trip to the background. Its own random source, so the game's draws stay the game's.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "engine/Types.h"

namespace soak {

struct MonkeyHands {
    std::function<void(int id, const engine::Vec2&)> down;
    std::function<void(int id, const engine::Vec2&)> move;
    std::function<void(int id, const engine::Vec2&)> up;
    std::function<void()> background;
    std::function<void()> foreground;
};

class Monkey {
public:
    Monkey(uint32_t seed, engine::Size screen) : random_(seed), screen_(screen) {}

    // What the monkey does before frame `frame`'s update.
    void act(int frame, const MonkeyHands& hands);

private:
    struct Finger {
        bool down = false;
        int releaseAt = 0;
        engine::Vec2 at;
    };
    engine::Vec2 anywhere();
    int between(int low, int high);

    std::mt19937 random_;
    engine::Size screen_;
    Finger fingers_[2];
    bool away_ = false;
    int backAt_ = 0;
};

}  // namespace soak
