// The head and rope's own animations, shared by the stages and the tutorial's practice flight.
#pragma once

#include "engine/Types.h"

namespace engine {
class Node;
}  // namespace engine

namespace PlayerActions {

// After reaching the goal, the wait before the clear; the head keeps flying (and can die) meanwhile.
constexpr float kClearDelay = 0.5f;

// The death of one piece: it springs up a little, falls off the bottom while drifting right, and fades
// out. Draws four random numbers.
void runDie(engine::Node* node, float screenHeight);

// The revive of one piece: it jumps back to `target` and fades in, after its own small random delay.
// Draws two random numbers.
void runRevive(engine::Node* node, const engine::Point& target, float screenHeight);

}  // namespace PlayerActions
