#include "soak/Monkey.h"

namespace soak {

engine::Vec2 Monkey::anywhere() {
    std::uniform_real_distribution<float> x(0.f, screen_.width), y(0.f, screen_.height);
    return {x(random_), y(random_)};
}

int Monkey::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

void Monkey::act(int frame, const MonkeyHands& hands) {
    if (away_) {
        if (frame >= backAt_) {
            away_ = false;
            hands.foreground();
        }
        return;
    }
    // About one trip to the background every 20 000 frames, for up to five seconds.
    if (between(0, 19999) == 0) {
        away_ = true;
        backAt_ = frame + between(1, 300);
        for (Finger& f : fingers_)
            f.down = false;  // the trip cancels every touch
        hands.background();
        return;
    }
    for (int id = 0; id < 2; ++id) {
        Finger& f = fingers_[id];
        if (f.down) {
            if (frame >= f.releaseAt) {
                f.down = false;
                hands.up(id + 1, f.at);
            } else if (between(0, 9) == 0) {
                f.at = anywhere();
                hands.move(id + 1, f.at);
            }
            continue;
        }
        // The first finger lands every 40 frames or so; the second, for a chord, far less often.
        const int chance = id == 0 ? 40 : 400;
        if (between(1, chance) == 1) {
            f.down = true;
            f.at = anywhere();
            // Mostly taps, which press buttons; sometimes long holds, which climb.
            f.releaseAt = frame + (between(0, 3) == 0 ? between(20, 120) : between(1, 6));
            hands.down(id + 1, f.at);
        }
    }
}

}  // namespace soak
