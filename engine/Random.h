// The one source of random numbers: the system's by default, a seeded generator for repeatable runs.
#pragma once

#include <cstdint>

namespace engine {

uint32_t random32();

// From now on random32() follows a fixed sequence for this seed.
void setRandomSeed(uint64_t seed);
// Back to the system source (arc4random).
void useSystemRandom();

// Uniform in [minValue, maxValue], both included; minValue when the range is empty.
int randomInt(int minValue, int maxValue);
// Uniform in [0, 1).
float random01();

}  // namespace engine
