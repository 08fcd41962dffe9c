/*
 * Flies the tutorial course frame by frame and checks the layer, its scene and the recorded sound
 * and host calls. The fixture puts up the tutorial scene, keeps pointers to it and its course
 * layer and leaves the help card open; flight tests close that card with startFlight() before they
 * step. After that the finger steers: press() sends a touch when its state changes, steer() picks
 * that state from height and speed, and flyThrough() repeats steer() until the course ends. The
 * head covers 2 points a frame, which ties the distances to the frame counts below.
 */
#include "Tutorial/TutorialLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Tutorial/TutorialScene.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "tests/support/GameFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kCloseFrames = 8;           // the help card's 0.1 s fade
// 80 equals the head's starting x, W * 0.25, so the rope runs from the left edge to the head and
// past it: 16 + 9 = 25. The segments lie 4.5 apart and so overlap by half a point, the last one at
// 24 * 4.5 = 108.
constexpr int kInitialRope = 25;          // floor(80 / 5) + 9 segments of 5 points
const engine::Vec2 kFinger(250.f, 60.f);  // on no button

// The cast gives null for a null node as well as for one that is no sprite, so hint() can be
// passed in unchecked. Both cases, and a sprite without a frame, give an empty string.
std::string frameOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : std::string();
}

// Looks at direct children and not deeper. It is needed beside getChildByTag(), which gives a
// single node, because the rope segments share a tag.
int countTag(const engine::Node* parent, int tag) {
    const auto& children = parent->getChildren();
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [tag](engine::Node* n) { return n->getTag() == tag; }));
}

class TutorialLayerTest : public testing_support::GameFixture {
protected:
    // A fatal failure here keeps the test body from running, so the tests use scene_, course_ and
    // the player without null checks.
    void SetUp() override {
        GameFixture::SetUp();
        runScene(TutorialScene::createScene(TutorialScene::kTransitionTitle));
        scene_ = dynamic_cast<TutorialScene*>(findByTags({TutorialScene::kTagTutorialScene}));
        ASSERT_NE(scene_, nullptr);
        course_ = scene_->getTutorialLayer();
        ASSERT_NE(course_, nullptr);
        ASSERT_NE(course_->getPlayer(), nullptr);
    }
    // A tap on the help card, and its fade.
    void startFlight() {
        // This tap does not go through press(), so fingerDown_ stays false and the next
        // press(true) is sent as a new touch.
        tap(kFinger);
        step(kCloseFrames);
    }
    // Sends a touch on a change of state alone. steer() calls this before every frame, and
    // repeated Began phases without an Ended between them are nothing a real finger produces. Both
    // phases carry id 0, so the Ended belongs to its Began.
    void press(bool down) {
        if (down == fingerDown_)
            return;
        fingerDown_ = down;
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(
            down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, 0, kFinger);
    }
    // Steers the head towards `targetY` for a frame, looking a few frames ahead.
    void steer(float targetY) {
        // The finger goes down when the height expected 8 frames on, at the present speed, lies
        // under the target. At y 250 and -3 a frame that is 226, so a target of 230 already asks
        // for lift; waiting until y itself is below 230 would let the head swing further past it.
        press(head().y + 8.f * course_->getVelocityY() < targetY);
        step();
    }
    engine::Vec2 head() const { return course_->getPlayer()->getPosition(); }
    const engine::Node* hint() const { return scene_->getChildByTag(TutorialScene::kTagText); }
    // Matches the beginning of a recorded call, so whatever follows the file name does not matter;
    // countHost() compares whole lines.
    static int countAudio(const std::string& prefix) {
        const auto& calls = engine::AudioEngine::recordedCalls();
        return static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }
    int countHost(const std::string& line) const {
        const std::vector<std::string> lines = hostLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Flies through the openings (all of them lie around this height) until the course ends.
    void flyThrough(int maxFrames, std::vector<int>* scoreFrames = nullptr) {
        // Read before the loop so that points made earlier are not noted. The noted numbers are
        // loop indexes counted from this call, so their differences carry the meaning.
        int score = scene_->getScore();
        // The frame limit keeps a course that does not end from hanging the test, so a caller has
        // to check getIsGameEnd() afterwards.
        for (int i = 0; i < maxFrames && !course_->getIsGameEnd(); ++i) {
            steer(230.f);
            if (scoreFrames && scene_->getScore() != score) {
                score = scene_->getScore();
                scoreFrames->push_back(i);
            }
        }
    }

    TutorialScene* scene_ = nullptr;
    TutorialLayer* course_ = nullptr;
    bool fingerDown_ = false;
};

TEST_F(TutorialLayerTest, BuildsTheCourseInBlackWithZOrderEqualToTag) {
    EXPECT_EQ(course_->getPlayer()->getPosition(), engine::Vec2(W * 0.25f, H / 2));
    EXPECT_EQ(course_->getPlayer()->getTag(), TutorialLayer::kTagPlayer);
    EXPECT_EQ(countTag(course_, TutorialLayer::kTagInitialRope), kInitialRope);
    ASSERT_EQ(course_->getRopes().size(), static_cast<size_t>(kInitialRope));
    for (size_t i = 0; i < course_->getRopes().size(); ++i)
        EXPECT_FLOAT_EQ(course_->getRopes()[i]->getPositionX(), i * 4.5f) << i;
    for (int tag : {1, 2, 3, 4, 5, 7}) {
        engine::Node* child = course_->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getLocalZOrder(), tag);
    }
    EXPECT_NE(course_->getInputLayer(), nullptr);
    // The colour check walks the whole child list, since several nodes can share a tag and
    // getChildByTag() would show one of them.
    for (const engine::Node* node : course_->getChildren()) {
        if (node->getTag() == 1 || node->getTag() == 2 || node->getTag() == 5) {
            EXPECT_EQ(node->getColor(), engine::Color3B::BLACK);
        }
    }
}

TEST_F(TutorialLayerTest, BumpersSpanTheScreenAtTopAndBottom) {
    // Bounding boxes are compared instead of positions, so the result does not depend on the
    // bumpers' anchor points.
    const engine::Rect top = course_->getTopBumper()->getBoundingBox();
    const engine::Rect bottom = course_->getBottomBumper()->getBoundingBox();
    EXPECT_EQ(frameOf(course_->getTopBumper()), "tutorial_bumper_top.png");
    EXPECT_EQ(frameOf(course_->getBottomBumper()), "tutorial_bumper_bottom.png");
    EXPECT_FLOAT_EQ(top.getMinX(), 0.f);
    EXPECT_FLOAT_EQ(top.size.width, W);
    EXPECT_FLOAT_EQ(top.getMaxY(), H);
    EXPECT_FLOAT_EQ(bottom.size.width, W);
    EXPECT_FLOAT_EQ(bottom.getMinY(), 0.f);
}

TEST_F(TutorialLayerTest, ThreePairsStandFiveScreensAwayWithNarrowingOpenings) {
    // The two bars of a pair stand next to each other in this list, the upper one first: pair n is
    // at 2n and 2n + 1, so the second pair is bars[2] and bars[3].
    const std::vector<engine::Sprite*>& bars = course_->getBars();
    ASSERT_EQ(bars.size(), 6u);
    const float xs[] = {5 * W, 5 * W + 250, 5 * W + 500};
    const float openings[] = {150, 105, 60};
    for (int pair = 0; pair < 3; ++pair) {
        const engine::Sprite* upper = bars[2 * pair];
        const engine::Sprite* lower = bars[2 * pair + 1];
        EXPECT_EQ(frameOf(upper), "main_enemy_stage_1.png");
        EXPECT_FLOAT_EQ(upper->getPositionX(), xs[pair]) << pair;
        EXPECT_FLOAT_EQ(upper->getPositionY(), H) << pair;
        EXPECT_FLOAT_EQ(lower->getPositionX(), xs[pair]) << pair;
        // The opening runs from the upper bar's lower edge to the lower bar's upper edge. It is a
        // difference of computed floats, hence the tolerance.
        EXPECT_NEAR(upper->getBoundingBox().getMinY() - lower->getBoundingBox().getMaxY(), openings[pair],
                    1e-3f)
            << pair;
    }
}

TEST_F(TutorialLayerTest, UntouchedTheHeadRestsOnTheBottomBumperAndTheHintShowsOnce) {
    startFlight();
    // Positions are centres here, so the head rests half its own height above the bumper's upper
    // edge.
    const float rest = course_->getBottomBumper()->getBoundingBox().getMaxY() +
                       course_->getPlayer()->getBoundingBox().size.height / 2;
    int bottomHints = 0;
    const engine::Node* lastHint = nullptr;
    // 400 frames carry the head from x 80 to about 880, short of the first pair at 1600 and of the
    // enemy hint due near frame 600.
    for (int i = 0; i < 400; ++i) {
        step();
        // A hint stays up for many frames, so it is counted when a different node turns up and not
        // on every frame it is seen.
        if (hint() && hint() != lastHint && frameOf(hint()) == "tutorial_text_bottom_jp.png")
            ++bottomHints;
        lastHint = hint();
        EXPECT_GE(head().y, rest - 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(head().y, rest);
    EXPECT_EQ(bottomHints, 1);
    // Resting on the bumper leaves a tiny speed that is not exactly zero, so comparing it with 0
    // does not tell whether the head is at rest.
    EXPECT_GT(std::fabs(course_->getVelocityY()), 0.f);
    EXPECT_LT(std::fabs(course_->getVelocityY()), 0.01f);
    // The bumper flashes while it is touched and stays on screen under the scrolled layer.
    EXPECT_GT(course_->getBottomBumper()->getNumberOfRunningActions(), 0u);
    // The layer scrolls left as the head flies, so the bumper must move right by the same amount:
    // with the layer at -500 it stands at 500.
    EXPECT_FLOAT_EQ(course_->getBottomBumper()->getPositionX(), -course_->getPositionX());
    EXPECT_LT(course_->getPositionX(), 0.f);
}

TEST_F(TutorialLayerTest, HeldTheHeadPressesAgainstTheTopBumperAndFallsAtOnceWhenReleased) {
    startFlight();
    press(true);
    // Long enough for the head to reach the top, and short enough for the hint to be still up.
    step(100);
    const float rest = course_->getTopBumper()->getBoundingBox().getMinY() -
                       course_->getPlayer()->getBoundingBox().size.height / 2;
    EXPECT_FLOAT_EQ(head().y, rest);
    EXPECT_LT(std::fabs(course_->getVelocityY()), 0.01f);
    EXPECT_GT(course_->getTopBumper()->getNumberOfRunningActions(), 0u);
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(frameOf(hint()), "tutorial_text_top_jp.png");

    press(false);
    // A single frame must turn the head downwards. If speed built up while it pressed against the
    // bumper, the head would stick there after the release.
    step();
    EXPECT_LT(head().y, rest);
    EXPECT_LT(course_->getVelocityY(), 0.f);
    step();
    // Off the bumper: the flash stops and the bumper is white again.
    EXPECT_EQ(course_->getTopBumper()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(course_->getTopBumper()->getColor(), engine::Color3B::WHITE);
}

TEST_F(TutorialLayerTest, ALaterTopContactOnlyFlashesTheBumper) {
    startFlight();
    press(true);
    step(200);  // first contact, hint shown and faded away
    press(false);
    step(30);
    press(true);
    // The whole test takes 350 frames, so it is over before the enemy hint. Another hint or none
    // may be up by now; what matters is that the top one has not come back.
    step(120);
    EXPECT_GT(course_->getTopBumper()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(hint() == nullptr || frameOf(hint()) != "tutorial_text_top_jp.png");
}

TEST_F(TutorialLayerTest, TheEnemyHintShowsAndTheFingerHidesWhenTheFirstBarIsAScreenAway) {
    startFlight();
    engine::Node* finger = scene_->getChildByTag(TutorialScene::kTagFinger);
    const engine::Sprite* firstBar = course_->getBars()[0];
    int frames = 0;
    while (frames < 1000 && !(hint() && frameOf(hint()) == "tutorial_text_enemy_jp.png")) {
        // Checked before the step, so it covers each frame in which the hint is not up yet.
        EXPECT_GE(firstBar->getPositionX() - head().x, W) << frames;
        steer(230.f);
        ++frames;
        // Nothing is asked of the finger's opacity in the first 20 frames. frameOf() copes with a
        // hint that is gone, which gives null here.
        if (frames > 20 && frameOf(hint()) != "tutorial_text_enemy_jp.png") {
            EXPECT_EQ(finger->getOpacity(), 255) << frames;
        }
    }
    EXPECT_LT(firstBar->getPositionX() - head().x, W);
    // The head starts at 80 and the bar stands at 1600, 1520 apart. At 2 points a frame the
    // distance is down to 320 after 600 frames and drops below it just after.
    EXPECT_NEAR(frames, 600, 2);
    EXPECT_EQ(finger->getOpacity(), 0);
    // An action still running could bring the opacity back later, so the finger must have none
    // left.
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);
}

TEST_F(TutorialLayerTest, ThreePairsPassedClearTheCourseHalfASecondLater) {
    startFlight();
    std::vector<int> scoreFrames;
    // The third pair at 2100 is roughly 1010 frames from the start, so the limit leaves ample
    // room.
    flyThrough(2000, &scoreFrames);
    ASSERT_TRUE(course_->getIsGameEnd());
    EXPECT_EQ(scene_->getScore(), 3);
    ASSERT_EQ(scoreFrames.size(), 3u);
    EXPECT_EQ(scene_->getScoreLabel()->getString(), "3");
    EXPECT_EQ(countAudio("playEffect coin03.mp3"), 3);
    // Each pair 250 points (125 frames) after the one before; the clear 30 frames after the third.
    EXPECT_EQ(scoreFrames[1] - scoreFrames[0], 125);
    EXPECT_EQ(scoreFrames[2] - scoreFrames[1], 125);

    EXPECT_TRUE(scene_->getIsGameOver());
    EXPECT_TRUE(scene_->getIsSuccess());
    EXPECT_EQ(countHost("sendClearTracking(99999)"), 1);
    EXPECT_EQ(countAudio("playEffect SE_gameover.mp3"), 0);
    ASSERT_EQ(countTag(course_, TutorialLayer::kTagResult), 1);
    const engine::Node* result = course_->getChildByTag(TutorialLayer::kTagResult);
    EXPECT_EQ(frameOf(result), "tutorial_result_success_jp.png");
    // The result is a child of the course, so its place is in the layer's coordinates: 64 points
    // ahead of the head.
    EXPECT_FLOAT_EQ(result->getPositionX(), head().x + W * 0.2f);
    EXPECT_FLOAT_EQ(result->getPositionY(), head().y);

    const engine::Vec2 stopped = head();
    // Half a second is 30 frames, so the ending card must be up after 31, while the head has not
    // moved at all.
    step(31);
    EXPECT_EQ(head(), stopped);
    EXPECT_NE(scene_->getChildByTag(TutorialScene::kTagEnding), nullptr);
    step(10);
    EXPECT_EQ(countTag(course_, TutorialLayer::kTagResult), 1);
    // The result picture fades out but stays a child of the course, so it has to be checked by
    // opacity and not by its absence.
    EXPECT_EQ(course_->getChildByTag(TutorialLayer::kTagResult)->getOpacity(), 0);
}

TEST_F(TutorialLayerTest, StayingOnTheBottomCrashesIntoTheFirstLowerBar) {
    startFlight();
    int frames = 0;
    // With no finger down the head slides along the bottom bumper into bars[1]. The 1520 points to
    // that bar take at most about 760 frames, so the limit is not reached.
    while (frames < 1000 && !course_->getIsGameEnd()) {
        step();
        ++frames;
    }
    ASSERT_TRUE(course_->getIsGameEnd());
    const engine::Rect lower = course_->getBars()[1]->getBoundingBox();
    EXPECT_TRUE(course_->getPlayer()->getBoundingBox().intersectsRect(lower));
    EXPECT_EQ(scene_->getScore(), 0);
    EXPECT_TRUE(scene_->getIsGameOver());
    EXPECT_FALSE(scene_->getIsSuccess());
    EXPECT_EQ(countAudio("playEffect SE_gameover.mp3"), 1);
    EXPECT_EQ(countHost("sendClearTracking(99999)"), 0);
    EXPECT_EQ(frameOf(course_->getChildByTag(TutorialLayer::kTagResult)), "tutorial_result_fail_jp.png");

    // The head springs up, falls away and fades; the card comes half a second after the crash.
    const engine::Vec2 crashed = head();
    // 29 frames and then 2 more bracket the half second: no card after 29, a card after 31.
    step(29);
    EXPECT_EQ(scene_->getChildByTag(TutorialScene::kTagEnding), nullptr);
    step(2);
    EXPECT_NE(scene_->getChildByTag(TutorialScene::kTagEnding), nullptr);
    step(90);
    EXPECT_LT(head().y, crashed.y);
    EXPECT_EQ(course_->getPlayer()->getOpacity(), 0);
}

TEST_F(TutorialLayerTest, TouchingTheUpperBarEndsTheCourseToo) {
    startFlight();
    press(true);
    int frames = 0;
    // Held all the way, the head slides along the top bumper into bars[0], the upper bar of the
    // first pair.
    while (frames < 1000 && !course_->getIsGameEnd()) {
        step();
        ++frames;
    }
    ASSERT_TRUE(course_->getIsGameEnd());
    EXPECT_TRUE(
        course_->getPlayer()->getBoundingBox().intersectsRect(course_->getBars()[0]->getBoundingBox()));
    EXPECT_FALSE(scene_->getIsSuccess());
    step(31);
    EXPECT_NE(scene_->getChildByTag(TutorialScene::kTagEnding), nullptr);
}

TEST_F(TutorialLayerTest, TheRopeStopsGrowingOnceItsOldestSegmentsAreOutOfSight) {
    startFlight();
    // The head has gone about 600 points by now, nearly two screens, so the segments laid at the
    // start are gone and the rest were laid in flight.
    step(300);
    const auto& ropes = course_->getRopes();
    const size_t steady = ropes.size();
    const float length = head().x - ropes.front()->getPositionX();
    EXPECT_EQ(countTag(course_, TutorialLayer::kTagInitialRope), 0);
    // One segment laid and one dropped a frame: the rope keeps its length behind the head.
    step(200);
    EXPECT_EQ(ropes.size(), steady);
    EXPECT_FLOAT_EQ(head().x - ropes.front()->getPositionX(), length);
    // The oldest segment lies behind the left edge of the screen.
    EXPECT_LT(ropes.front()->getPositionX(), -course_->getPositionX());
    // Segments laid in flight carry the same tag as the head, and the head itself is the extra
    // one. getChildByTag(kTagPlayer) may therefore find a segment; getPlayer() is the way to get
    // the head.
    EXPECT_EQ(countTag(course_, TutorialLayer::kTagPlayer), static_cast<int>(steady) + 1);
}

TEST_F(TutorialLayerTest, PassedPairsMoveOnBeyondTheThirdOne) {
    startFlight();
    int frames = 0;
    while (frames < 2000 && scene_->getScore() < 2) {
        steer(230.f);
        ++frames;
    }
    // By now the first pair lies more than half a screen behind the head.
    step(20);
    const std::vector<engine::Sprite*>& bars = course_->getBars();
    // bars[4] belongs to the third pair. The moved pair keeps its places 0 and 1 in the list, so
    // list order no longer follows the order along the course.
    EXPECT_GT(bars[0]->getPositionX(), bars[4]->getPositionX());
    EXPECT_FLOAT_EQ(bars[1]->getPositionX(), bars[0]->getPositionX());
    const float y = bars[0]->getPositionY();
    // Two heights are accepted, 456 and 504, five percent of the screen below or above its upper
    // edge.
    EXPECT_TRUE(std::fabs(y - H * 0.95f) < 1e-3f || std::fabs(y - H * 1.05f) < 1e-3f) << y;
    const float spacing = bars[0]->getPositionX() - bars[4]->getPositionX();
    // With the third pair at 2100 the moved one stands between 2350 and 2400, so it keeps at least
    // the usual 250 points of distance.
    EXPECT_GE(spacing, 250.f);
    EXPECT_LE(spacing, 300.f);
}

}  // namespace
