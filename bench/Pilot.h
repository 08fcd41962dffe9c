// A scripted finger for stage 1: it keeps the head on screen and flies it through the opening of the pair
// ahead, deciding once a frame from the head's height and speed alone, as a player's thumb would.
#pragma once

class Stage1Layer;

namespace bench {

class Pilot {
public:
    // Whether the finger is down for the coming frame.
    bool decide(const Stage1Layer& stage);
    // A new run: the head's speed is unknown again.
    void forget();

private:
    float targetY(const Stage1Layer& stage, float headX) const;

    float lastY_ = 0.f;
    bool hasLastY_ = false;
};

}  // namespace bench
