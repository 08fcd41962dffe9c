// Animation: a list of sprite frames shown in turn, `delayPerUnit` seconds each, `loops` times; and Animate,
// the action that plays one on a sprite.
#pragma once

#include <vector>

#include "engine/Action.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    // Autoreleased. Null frames are left out.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    ~Animation() override;

    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    // One pass over the frames.
    float getDuration() const { return delayPerUnit_ * float(frames_.size()); }
    // When on, the sprite gets back the frame it had once the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    Animation() = default;

    std::vector<SpriteFrame*> frames_;  // retained
    float delayPerUnit_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Runs on a Sprite: duration = frames x delay x loops; frame i shows from elapsed i x delay of each loop.
class Animate : public ActionInterval {
public:
    // Autoreleased; nullptr for a null animation.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return animation_; }

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animate() = default;
    bool initWithAnimation(Animation* animation);

    Animation* animation_ = nullptr;        // retained
    SpriteFrame* originalFrame_ = nullptr;  // retained while running with restore on
    int shownIndex_ = -1;
};

}  // namespace engine
