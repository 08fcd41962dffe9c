/*
 * Reads or writes the stored Sound record around audio calls, builds frame animations from
 * numbered names, and does integer arithmetic in 64 bits before narrowing. Nothing is kept between
 * calls: the Sound record is read again at each effect, so a switch counts from the next one.
 * createAnimate builds on createAnimation, and addSaturated on saturate.
 */
#include "App/CommonFunction.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"

unsigned int CommonFunction::myEffectPlayWithFile(const char* file) {
    if (!PrivateUserDefault::getSound())
        return 0;
    return engine::AudioEngine::playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void CommonFunction::stopBackPlayMusic() {
    engine::AudioEngine::stopBackgroundMusic(false);
}

void CommonFunction::switchSound(bool on) {
    PrivateUserDefault::setSound(on);
    // The record gates effects as they start; music already playing has to be stopped here.
    if (!on)
        stopBackPlayMusic();
    engine::UserDefault::getInstance()->flush();
}

engine::Animation* CommonFunction::createAnimation(const char* format, int first, int last, float delay) {
    std::vector<engine::SpriteFrame*> frames;
    const int step = last >= first ? 1 : -1;
    // The end test sits after the push and before the step, so `last` is included, first == last
    // gives one frame, and 3 to 1 gives 3, 2, 1.
    for (int i = first;; i += step) {
        char name[256];
        std::snprintf(name, sizeof name, format, i);
        // A missing frame is logged by the cache and left out.
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
        if (i == last)
            break;
    }
    engine::Animation* animation = engine::Animation::create(frames, delay, 1);
    if (animation)
        animation->setRestoreOriginalFrame(false);
    return animation;
}

engine::Animate* CommonFunction::createAnimate(const char* format, int first, int last, float delay) {
    engine::Animation* animation = createAnimation(format, first, last, delay);
    return animation ? engine::Animate::create(animation) : nullptr;
}

int CommonFunction::getRandInt(int min, int max) {
    // Span in 64 bits so that extreme bounds cannot overflow; a span of 0 cannot occur for int bounds.
    const long long span = std::llabs(static_cast<long long>(max) - min + 1);
    // For 3 to 5 the span is 3, so r % 3 is 0, 1 or 2 and the result 3, 4 or 5.
    const unsigned long long r = engine::random32();
    return static_cast<int>(
        min + static_cast<long long>(r % static_cast<unsigned long long>(span == 0 ? 1 : span)));
}

int CommonFunction::saturate(long long value) {
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int CommonFunction::addSaturated(int a, int b) {
    // Widening one operand first makes the sum 64-bit: INT_MAX + 1 is computed exactly, then cut
    // to INT_MAX.
    return saturate(static_cast<long long>(a) + b);
}
