/*
 * Animates one node at a time with random variation, so that several pieces given the same call
 * scatter instead of moving as one. Both functions only start actions that run side by side on the
 * node, and they return at once.
 */
#include "Game/Layers/PlayerActions.h"

#include "App/CommonFunction.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Node.h"

namespace PlayerActions {

void runDie(engine::Node* node, float screenHeight) {
    const int r1 = CommonFunction::getRandInt(0, 10);
    const int r2 = CommonFunction::getRandInt(0, 10);
    const int r3 = CommonFunction::getRandInt(0, 10);
    const int r4 = CommonFunction::getRandInt(0, 10);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.2f + 0.02f * r1),
                                             engine::ScaleTo::create(0.75f, 1.0f)));
    // Lasts 1.4 to 1.9 seconds, so the piece is still falling when the fade ends at 1.25. With r4
    // = 4 and a screen 480 high, the jump rises by 480 * 0.3 = 144.
    node->runAction(engine::JumpBy::create(1.4f + 0.05f * r2, engine::Vec2(5.f * r3, -screenHeight),
                                           screenHeight * (0.1f + 0.05f * r4), 1));
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.75f)));
}

void runRevive(engine::Node* node, const engine::Point& target, float screenHeight) {
    const int r = CommonFunction::getRandInt(0, 10);
    const int rHeight = CommonFunction::getRandInt(0, 10);
    // Taken off the durations below, so each piece lands at 1.0 second and is fully visible at
    // 0.6, however late it starts. The largest draw, 10, waits 0.5 and leaves 0.1 for the fade; a
    // wider range could make that negative.
    const float delay = 0.05f * r;
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::JumpTo::create(1.0f - delay, target, screenHeight * (0.1f + 0.05f * rHeight), 1)));
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(0.6f - delay)));
}

}  // namespace PlayerActions
