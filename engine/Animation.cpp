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
            if (!frame)
                continue;
            frame->retain();
            a->frames_.push_back(frame);
        }
        a->delayPerUnit_ = std::max(delayPerUnit, 0.f);
        a->loops_ = std::max(loops, 1u);
        return true;
    });
}

Animation::~Animation() {
    for (SpriteFrame* frame : frames_)
        frame->release();
}

Animate* Animate::create(Animation* animation) {
    return createAutoreleased(new Animate, [&](Animate* a) { return a->initWithAnimation(animation); });
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return false;
    }
    animation->retain();
    animation_ = animation;
    return initWithDuration(animation->getDuration() * float(animation->getLoops()));
}

Animate::~Animate() {
    if (originalFrame_)
        originalFrame_->release();
    if (animation_)
        animation_->release();
}

Animate* Animate::clone() const {
    return create(animation_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shownIndex_ = -1;
    if (originalFrame_)
        originalFrame_->release();
    originalFrame_ = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("Animate: the target is not a sprite");
        return;
    }
    if (animation_->getRestoreOriginalFrame() && sprite->getSpriteFrame()) {
        originalFrame_ = sprite->getSpriteFrame();
        originalFrame_->retain();
    }
}

void Animate::stop() {
    if (originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setSpriteFrame(originalFrame_);
        originalFrame_->release();
        originalFrame_ = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const std::vector<SpriteFrame*>& frames = animation_->getFrames();
    if (!sprite || frames.empty())
        return;
    const int count = int(frames.size());
    int index = count - 1;
    if (t < 1.f) {
        // Counted in frames over all loops; the small bias keeps a step that lands exactly on i x delay on i.
        const float units = t * float(animation_->getLoops()) * float(count) + 1e-4f;
        index = int(std::floor(units)) % count;
    }
    if (index != shownIndex_ || sprite->getSpriteFrame() != frames[size_t(index)]) {
        sprite->setSpriteFrame(frames[size_t(index)]);
        shownIndex_ = index;
    }
}

}  // namespace engine
