// Small stateless helpers the screens and stages share: gated sound effects, numbered frame animations,
// random ranges and counters that saturate.
#pragma once

namespace engine {
class Animation;
class Animate;
}  // namespace engine

class CommonFunction {
public:
    CommonFunction() = delete;

    // Plays the effect once unless the Sound record is off; the effect id, 0 when nothing was played.
    static unsigned int myEffectPlayWithFile(const char* file);
    static void stopBackPlayMusic();
    // The Sound record as the title's sound icon sets it: off also stops the music; written at once.
    static void switchSound(bool on);
    // Frames `format` % i for i from `first` to `last` (downwards when last < first), played once, the last
    // frame kept.
    static engine::Animation* createAnimation(const char* format, int first, int last, float delay);
    static engine::Animate* createAnimate(const char* format, int first, int last, float delay);
    // Uniform in [min, max], both included.
    static int getRandInt(int min, int max);
    // Counters stop at the ends of an int instead of wrapping (records can hold any number).
    static int saturate(long long value);
    static int addSaturated(int a, int b);
};
