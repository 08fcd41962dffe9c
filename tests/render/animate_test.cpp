/*
 * Checks which sprite frame an Animate action shows as time passes. The fixture builds a sprite
 * with an original frame and four animation frames; each test makes an action from some of them,
 * starts it on a target and moves it on by fixed steps or by direct progress. The shown frame is
 * identified by pointer, through shown() or against original_. Actions are driven by hand, with no
 * scheduler: startWithTarget comes before step or update, and stop, where a test calls it, comes
 * last.
 */
#include "engine/Animation.h"

#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::Animate;
using engine::Animation;
using engine::SpriteFrame;

// One tick at 60 per second, so a delay of 0.1 s lasts 6 steps.
constexpr float kFrame = 1.f / 60.f;

class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        render_test::SurfacePtr picture = render_test::makePicture(64, 16, render_test::WHITE);
        texture_ = engine::Texture2D::createWithSurface(picture.get());
        // Four 16 x 16 cells side by side, at x = 0, 16, 32 and 48, fill the 64 x 16 picture.
        for (int i = 0; i < 4; ++i) {
            frames_.push_back(SpriteFrame::create(texture_, engine::Rect(16.f * float(i), 0, 16, 16)));
        }
        // A separate object that is not in frames_, so shown() can tell it from the first frame
        // though both start at the same corner.
        original_ = SpriteFrame::create(texture_, engine::Rect(0, 0, 8, 8));
        sprite_ = engine::Sprite::createWithSpriteFrame(original_);
        // Holds the sprite until TearDown, where release balances it before the pool is drained.
        sprite_->retain();
    }
    void TearDown() override {
        sprite_->release();
        engine::AutoreleasePool::getInstance().drain();
    }

    // Index of the sprite's frame among frames_, -1 for the original.
    int shown() const {
        // Compares pointers, not rectangles. Any frame outside frames_ gives -1, not just the
        // original.
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (sprite_->getSpriteFrame() == frames_[i])
                return int(i);
        }
        return -1;
    }

    // Copies the first n pointers; n may be at most 4, the number SetUp makes.
    std::vector<SpriteFrame*> first(size_t n) const { return {frames_.begin(), frames_.begin() + long(n)}; }

    engine::Texture2D* texture_ = nullptr;
    std::vector<SpriteFrame*> frames_;
    SpriteFrame* original_ = nullptr;
    engine::Sprite* sprite_ = nullptr;
};

// Each case gives the steps around a frame change. With 0.1 s, step 5 is still frame 0 and step 6
// reaches 0.1 s and frame 1. With two loops, step 12 starts again at frame 0, but step 24 ends on
// frame 1 and doesn't wrap. The duration is frames times delay times loops: 2 x 0.1 x 2 = 0.4 s.
TEST_F(AnimateTest, ShowsFrameIFromElapsedITimesTheDelay) {
    const struct {
        const char* name;
        size_t frames;
        float delay;
        unsigned loops;
        float duration;
        std::vector<std::pair<int, int>> stepAndFrame;  // after step k, frame shown
        int lastStep;
    } cases[] = {
        {"three frames of 0.1 s",
         3,
         0.1f,
         1,
         0.3f,
         {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 2}},
         18},
        {"two frames of 0.7 s", 2, 0.7f, 1, 1.4f, {{1, 0}, {41, 0}, {42, 1}, {83, 1}, {84, 1}}, 84},
        {"two loops", 2, 0.1f, 2, 0.4f, {{5, 0}, {6, 1}, {12, 0}, {17, 0}, {18, 1}, {24, 1}}, 24},
        {"one frame", 1, 0.5f, 1, 0.5f, {{1, 0}, {30, 0}}, 30},
    };
    for (const auto& c : cases) {
        Animation* animation = Animation::create(first(c.frames), c.delay, c.loops);
        Animate* animate = Animate::create(animation);
        ASSERT_NE(animate, nullptr);
        EXPECT_NEAR(animate->getDuration(), c.duration, 1e-6f) << c.name;
        // The cases share one sprite, so the last case's final frame must be cleared for the -1
        // check below.
        sprite_->setSpriteFrame(original_);
        animate->startWithTarget(sprite_);
        EXPECT_EQ(shown(), -1) << c.name << ": nothing changes before the first step";
        // Moves along stepAndFrame as steps match, so its entries must be in rising step order;
        // one out of order would never be checked.
        size_t next = 0;
        for (int step = 1; step <= c.lastStep; ++step) {
            animate->step(kFrame);
            // Checked at every step, so finishing one step early or late through float rounding
            // fails too.
            EXPECT_EQ(animate->isDone(), step == c.lastStep) << c.name << " step " << step;
            if (next < c.stepAndFrame.size() && c.stepAndFrame[next].first == step) {
                EXPECT_EQ(shown(), c.stepAndFrame[next].second) << c.name << " step " << step;
                ++next;
            }
        }
        animate->stop();
        EXPECT_EQ(shown(), int(c.frames) - 1) << c.name << ": the last frame stays";
    }
}

TEST_F(AnimateTest, RestoringGivesBackTheFrameItHadBefore) {
    Animation* animation = Animation::create(first(3), 0.1f);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);
    animate->startWithTarget(sprite_);
    for (int step = 0; step < 18; ++step)
        animate->step(kFrame);
    EXPECT_TRUE(animate->isDone());
    // Being done isn't enough to restore: the last frame is still up after 18 steps, and the
    // original returns at stop().
    EXPECT_EQ(shown(), 2);
    animate->stop();
    EXPECT_EQ(sprite_->getSpriteFrame(), original_);
}

TEST_F(AnimateTest, StoppedHalfwayKeepsTheFrameShownThen) {
    Animate* animate = Animate::create(Animation::create(first(3), 0.1f));
    animate->startWithTarget(sprite_);
    // Seven steps are about 0.117 s, inside the second frame's span of 0.1 to 0.2 s.
    for (int step = 0; step < 7; ++step)
        animate->step(kFrame);
    animate->stop();
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, DrivenByProgressAloneAsCompositesDo) {
    Animate* animate = Animate::create(Animation::create(first(4), 0.25f));
    animate->startWithTarget(sprite_);
    // With four frames the index is the whole part of t x 4: 0.24 gives 0.96, so frame 0, and 0.99
    // gives 3.96, so frame 3. t = 1 would give 4 and is held at 3. The final 0.1 goes backwards,
    // so the frame must follow t alone.
    const std::pair<float, int> cases[] = {{0.f, 0},   {0.24f, 0}, {0.25f, 1}, {0.5f, 2},
                                           {0.99f, 3}, {1.f, 3},   {0.1f, 0}};
    for (const auto& [t, frame] : cases) {
        animate->update(t);
        EXPECT_EQ(shown(), frame) << "t = " << t;
    }
}

TEST_F(AnimateTest, ACloneRunsTheSameAnimationFromTheStart) {
    Animation* animation = Animation::create(first(2), 0.1f);
    Animate* animate = Animate::create(animation);
    animate->startWithTarget(sprite_);
    // Eight steps take the source action into its second frame, so a clone that copied elapsed
    // time would show frame 1 below, not 0.
    for (int step = 0; step < 8; ++step)
        animate->step(kFrame);
    Animate* copy = animate->clone();
    ASSERT_NE(copy, nullptr);
    // The animation is shared by pointer, not duplicated.
    EXPECT_EQ(copy->getAnimation(), animation);
    EXPECT_FALSE(copy->isDone());
    sprite_->setSpriteFrame(original_);
    copy->startWithTarget(sprite_);
    copy->step(kFrame);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, NullFramesAreLeftOutAndANullAnimationMakesNoAction) {
    Animation* animation = Animation::create({frames_[0], nullptr, frames_[1]}, 0.1f);
    EXPECT_EQ(animation->getFrames().size(), 2u);
    // The dropped null takes no time either: two frames of 0.1 s make 0.2 s.
    EXPECT_NEAR(animation->getDuration(), 0.2f, 1e-6f);
    render_test::LogCapture log;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_NE(log.text().find("Animate: no animation"), std::string::npos);
}

TEST_F(AnimateTest, ANodeThatIsNotASpriteIsLeftAlone) {
    engine::Node* node = engine::Node::create();
    Animate* animate = Animate::create(Animation::create(first(2), 0.1f));
    // The capture starts before the action does, so a message from any of the calls below is
    // caught.
    render_test::LogCapture log;
    animate->startWithTarget(node);
    // Twelve steps cover the full 0.2 s: the action still has to run out its time on a target it
    // can't change.
    for (int step = 0; step < 12; ++step)
        animate->step(kFrame);
    animate->stop();
    EXPECT_TRUE(animate->isDone());
    EXPECT_NE(log.text().find("not a sprite"), std::string::npos);
}

TEST_F(AnimateTest, AnEmptyAnimationFinishesAtOnceAndChangesNothing) {
    Animate* animate = Animate::create(Animation::create({}, 0.1f));
    animate->startWithTarget(sprite_);
    // With no frames the duration is zero, so a single step must finish it without picking a frame
    // from the empty list.
    animate->step(kFrame);
    EXPECT_TRUE(animate->isDone());
    EXPECT_EQ(sprite_->getSpriteFrame(), original_);
}

}  // namespace
