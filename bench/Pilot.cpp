#include "bench/Pilot.h"

#include <cmath>

#include "Game/Layers/Stage1Layer.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace bench {

namespace {

// The head gains or loses this much vertical speed a frame, held or not.
constexpr float kAcceleration = 0.1f;
// The head is past a pair once its left edge clears the bars' right edge.
constexpr float kHeadHalfWidth = 3.f;

}  // namespace

void Pilot::forget() {
    hasLastY_ = false;
}

bool Pilot::decide(const Stage1Layer& stage) {
    const engine::Node* head = stage.getChildByTag(StageLayer::kTagPlayer);
    if (!head)
        return false;
    const float y = head->getPositionY();
    const float speed = hasLastY_ ? y - lastY_ : 0.f;
    lastY_ = y;
    hasLastY_ = true;
    // The fastest speed from which the head can still stop at the target: press while slower than that.
    const float error = targetY(stage, head->getPositionX()) - y;
    const float wanted = std::copysign(std::sqrt(2.f * kAcceleration * std::fabs(error)), error);
    return speed < wanted;
}

float Pilot::targetY(const Stage1Layer& stage, float headX) const {
    const engine::Sprite* ahead = nullptr;
    const auto& bars = stage.getBars();
    for (size_t i = 0; i < bars.size(); i += 2) {
        const engine::Sprite* upper = bars[i];
        if (upper->getBoundingBox().getMaxX() + kHeadHalfWidth < headX)
            continue;
        if (!ahead || upper->getPositionX() < ahead->getPositionX())
            ahead = upper;
    }
    if (!ahead)
        return engine::Director::getInstance()->getVisibleSize().height / 2;
    return ahead->getBoundingBox().getMinY() - stage.getBarGap() / 2;
}

}  // namespace bench
