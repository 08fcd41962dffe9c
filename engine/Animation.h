// Animation: a list of sprite frames shown in turn, `delayPerUnit` seconds each, `loops` times; and Animate,
// the action that plays one on a sprite.
#pragma once

#include <vector>

#include "engine/Action.h"
#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    // Autoreleased. Null frames are left out.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);

    std::vector<SpriteFrame*> getFrames() const;
    float getDelayPerUnit() const { return delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    // One pass over the frames.
    float getDuration() const { return delayPerUnit_ * float(frames_.size()); }
    // When on, the sprite gets back the frame it had once the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    friend class Animate;  // steps through frames_ every frame without a copy
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Runs on a Sprite: duration = frames x delay x loops; frame i shows from elapsed i x delay of each loop.
class Animate : public ActionInterval {
public:
    // Autoreleased; nullptr for a null animation.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animate() = default;
    bool initWithAnimation(Animation* animation);

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;  // while running with restore on
    int shownIndex_ = -1;
};

}  // namespace engine
