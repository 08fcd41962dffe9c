#include "engine/Random.h"

#include <stdlib.h>
#ifdef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include <memory>
#include <random>

namespace engine {

namespace {

std::unique_ptr<std::mt19937>& seeded() {
    static std::unique_ptr<std::mt19937> generator;
    return generator;
}

}  // namespace

uint32_t random32() {
    if (auto& generator = seeded())
        return static_cast<uint32_t>((*generator)());
#ifdef __EMSCRIPTEN__
    // The browser's C library has no arc4random; getentropy() reads the page's crypto source.
    uint32_t value = 0;
    if (getentropy(&value, sizeof value) == 0)
        return value;
    static std::mt19937 fallback{std::random_device{}()};
    return static_cast<uint32_t>(fallback());
#else
    return arc4random();
#endif
}

void setRandomSeed(uint64_t seed) {
    // seed_seq's mixing is fixed by the standard, so a seed gives the same sequence everywhere.
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    seeded() = std::make_unique<std::mt19937>(sequence);
}

void useSystemRandom() {
    seeded().reset();
}

int randomInt(int minValue, int maxValue) {
    if (maxValue <= minValue)
        return minValue;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxValue) - minValue) + 1;
    // Rejecting the top partial block keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - (uint64_t{1} << 32) % span;
    uint64_t draw = 0;
    do {
        draw = random32();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(minValue) + static_cast<int64_t>(draw % span));
}

float random01() {
    return static_cast<float>(random32() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine
