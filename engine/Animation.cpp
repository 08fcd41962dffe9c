/*
 * Shows a list of frames on a sprite over time. The animation holds the frames, delay and loop
 * count, and an action sharing it with its clones maps progress to a frame index. Starting resets
 * that index and, if the animation asks for it, saves the sprite's frame for stop() to put back.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    return createAutoreleased(new Animation, [&](Animation* a) {
        for (SpriteFrame* frame : frames) {
            if (frame)
                a->frames_.push_back(frame);
        }
        // Zero loops become one; otherwise update() would hold frame 0 until the end.
        a->delayPerUnit_ = std::max(delayPerUnit, 0.f);
        a->loops_ = std::max(loops, 1u);
        return true;
    });
}

std::vector<SpriteFrame*> Animation::getFrames() const {
    return std::vector<SpriteFrame*>(frames_.begin(), frames_.end());
}

Animate* Animate::create(Animation* animation) {
    return createAutoreleased(new Animate, [&](Animate* a) { return a->initWithAnimation(animation); });
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return false;
    }
    animation_ = animation;
    // The length is fixed here, while update() reads frames and loops from the animation at each
    // step.
    return initWithDuration(animation->getDuration() * float(animation->getLoops()));
}

Animate* Animate::clone() const {
    return create(animation_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update sets a frame.
    shownIndex_ = -1;
    originalFrame_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate: the target is not a sprite");
        return;
    }
    if (animation_->getRestoreOriginalFrame() && sprite->getSpriteFrame())
        originalFrame_ = sprite->getSpriteFrame();
}

void Animate::stop() {
    if (originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setSpriteFrame(originalFrame_);
        originalFrame_ = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const std::vector<RefPtr<SpriteFrame>>& frames = animation_->frames_;
    if (!sprite || frames.empty())
        return;
    const int count = int(frames.size());
    int index = count - 1;
    // With 4 frames and 2 loops, t = 0.625 gives 5, so index 1. At t = 1 the modulo would wrap to
    // 0, so the last frame is chosen directly.
    if (t < 1.f) {
        // Counted in frames over all loops; the small bias keeps a step that lands exactly on i x delay on i.
        const float units = t * float(animation_->getLoops()) * float(count) + 1e-4f;
        index = int(std::floor(units)) % count;
    }
    // The second test puts the frame back if other code changed it.
    if (index != shownIndex_ || sprite->getSpriteFrame() != frames[size_t(index)]) {
        sprite->setSpriteFrame(frames[size_t(index)]);
        shownIndex_ = index;
    }
}

}  // namespace engine
