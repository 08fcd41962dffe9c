/*
 * Feeds synthetic touch events to an InputLayer and compares what its delegate hears with an
 * expected list of calls. The fixture builds a scene holding one layer, and send() hands points to
 * the Director's event dispatcher, so touches reach the layer the way the dispatcher delivers
 * them. RecordingDelegate turns each callback into a Call, and whole sequences are compared, so an
 * extra or missing call fails just as a wrong position does. The rule the table pins down is that
 * the newest finger to go down is followed, while moves and lifts of other fingers stay silent.
 */
#include "Game/InputLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace {

using engine::TouchPhase;
using TouchPoint = engine::EventDispatcher::TouchPoint;

// A cancelled touch has no kind of its own here: the table expects it as 'E'.
struct Call {
    char kind;  // 'B'egan, 'M'oved, 'E'nded
    engine::Point position;
    bool operator==(const Call& o) const { return kind == o.kind && position == o.position; }
};

// gtest finds this operator through the namespace of Call, so a failed comparison prints B(10,20)
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << c.kind << "(" << c.position.x << "," << c.position.y << ")";
}

class RecordingDelegate : public InputLayerDelegate {
public:
    void touchBegan(const engine::Point& p) override { calls.push_back({'B', p}); }
    void touchMoved(const engine::Point& p) override { calls.push_back({'M', p}); }
    void touchEnded(const engine::Point& p) override { calls.push_back({'E', p}); }
    std::vector<Call> calls;
};

class InputLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
        director->setContentScaleFactor(2.f);
        scene_ = engine::Scene::create();
        layer_ = InputLayer::create();
        ASSERT_NE(layer_, nullptr);
        scene_->addChild(layer_, 1000, 1000);
        director->runWithScene(scene_);
        // One pass of the main loop runs before the test body, so the Director has had a frame
        // with the scene before touches are sent.
        director->mainLoop(nullptr);
    }
    void TearDown() override {
        // The Director lets go first, then the pool is drained, so objects created during the test
        // do not linger into the next one.
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance().drain();
    }

    // One call is one event, and an event may carry several fingers at once, each with its own id.
    static void send(TouchPhase phase, std::vector<TouchPoint> points) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouches(phase, points);
    }

    // The fixture does not retain the scene or the layer, so both pointers are good only while the
    // Director and the tree hold them. delegate_ is a member and so lives until after TearDown.
    engine::Scene* scene_ = nullptr;
    InputLayer* layer_ = nullptr;
    RecordingDelegate delegate_;
};

struct Event {
    TouchPhase phase;
    std::vector<TouchPoint> points;
};

struct FollowCase {
    const char* name;
    std::vector<Event> events;
    std::vector<Call> expected;
};

// A point reads {id, {x, y}}. In the second case finger 0 goes down at (10,10) and gives B, then
// finger 1 at (50,50) gives another B and takes over. The move and lift of finger 0 add nothing,
// and the lift of finger 1 gives E(55,55). The third case shows there is no falling back: once
// finger 1 is lifted, finger 0 stays ignored although it is still down.
const FollowCase kFollowCases[] = {
    {"one finger down, moved and lifted",
     {{TouchPhase::Began, {{0, {10, 20}}}},
      {TouchPhase::Moved, {{0, {11, 22}}}},
      {TouchPhase::Ended, {{0, {12, 24}}}}},
     {{'B', {10, 20}}, {'M', {11, 22}}, {'E', {12, 24}}}},
    {"the second finger takes over; lifting the first says nothing",
     {{TouchPhase::Began, {{0, {10, 10}}}},
      {TouchPhase::Began, {{1, {50, 50}}}},
      {TouchPhase::Moved, {{0, {12, 12}}}},
      {TouchPhase::Ended, {{0, {12, 12}}}},
      {TouchPhase::Ended, {{1, {55, 55}}}}},
     {{'B', {10, 10}}, {'B', {50, 50}}, {'E', {55, 55}}}},
    {"after the followed finger is lifted, the one still down is ignored until a new one goes down",
     {{TouchPhase::Began, {{0, {10, 10}}}},
      {TouchPhase::Began, {{1, {50, 50}}}},
      {TouchPhase::Ended, {{1, {50, 50}}}},
      {TouchPhase::Moved, {{0, {20, 20}}}},
      {TouchPhase::Ended, {{0, {20, 20}}}},
      {TouchPhase::Began, {{2, {90, 90}}}}},
     {{'B', {10, 10}}, {'B', {50, 50}}, {'E', {50, 50}}, {'B', {90, 90}}}},
    {"two touches beginning together: two calls, the second followed",
     {{TouchPhase::Began, {{0, {10, 10}}, {1, {50, 50}}}},
      {TouchPhase::Moved, {{0, {11, 11}}}},
      {TouchPhase::Moved, {{1, {51, 51}}}}},
     {{'B', {10, 10}}, {'B', {50, 50}}, {'M', {51, 51}}}},
    {"one event moving and lifting both fingers reports the followed one once",
     {{TouchPhase::Began, {{0, {10, 10}}}},
      {TouchPhase::Began, {{1, {50, 50}}}},
      {TouchPhase::Moved, {{0, {11, 11}}, {1, {51, 51}}}},
      {TouchPhase::Ended, {{1, {52, 52}}, {0, {12, 12}}}}},
     {{'B', {10, 10}}, {'B', {50, 50}}, {'M', {51, 51}}, {'E', {52, 52}}}},
    {"a cancelled touch ends where it was, and nothing of it follows",
     {{TouchPhase::Began, {{0, {10, 10}}}},
      {TouchPhase::Moved, {{0, {15, 15}}}},
      {TouchPhase::Cancelled, {{0, {15, 15}}}},
      {TouchPhase::Moved, {{0, {16, 16}}}},
      {TouchPhase::Ended, {{0, {16, 16}}}}},
     {{'B', {10, 10}}, {'M', {15, 15}}, {'E', {15, 15}}}},
    {"cancelling a finger that is not followed says nothing",
     {{TouchPhase::Began, {{0, {10, 10}}}},
      {TouchPhase::Began, {{1, {50, 50}}}},
      {TouchPhase::Cancelled, {{0, {10, 10}}}}},
     {{'B', {10, 10}}, {'B', {50, 50}}}},
    {"cancelling every finger at once ends the followed one once",
     {{TouchPhase::Began, {{0, {10, 10}}}},
      {TouchPhase::Began, {{1, {50, 50}}}},
      {TouchPhase::Cancelled, {{0, {10, 10}}, {1, {50, 50}}}}},
     {{'B', {10, 10}}, {'B', {50, 50}}, {'E', {50, 50}}}},
    {"the same id down again after it was lifted is followed again",
     {{TouchPhase::Began, {{3, {10, 10}}}},
      {TouchPhase::Ended, {{3, {10, 10}}}},
      {TouchPhase::Moved, {{3, {11, 11}}}},
      {TouchPhase::Began, {{3, {30, 30}}}},
      {TouchPhase::Ended, {{3, {31, 31}}}}},
     {{'B', {10, 10}}, {'E', {10, 10}}, {'B', {30, 30}}, {'E', {31, 31}}}},
};

TEST_F(InputLayerTest, FollowsTheNewestTouch) {
    layer_->setDelegate(&delegate_);
    for (const FollowCase& c : kFollowCases) {
        // All cases share one layer and one delegate. Clearing here also drops any call caused by
        // the cancelAllTouches() that closed the case before.
        delegate_.calls.clear();
        for (const Event& e : c.events)
            send(e.phase, e.points);
        EXPECT_EQ(delegate_.calls, c.expected) << c.name;
        // Nothing left down for the next case.
        engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    }
}

// Finger 1 takes over while there is no delegate. Once one is set, the move of finger 0 is silent
// and the lift of finger 1 gives E(61,61), which shows that the tracking does not depend on
// somebody listening.
TEST_F(InputLayerTest, WithoutDelegateTouchesAreStillTracked) {
    send(TouchPhase::Began, {{0, {10, 10}}});
    send(TouchPhase::Began, {{1, {50, 50}}});
    send(TouchPhase::Moved, {{1, {60, 60}}});
    EXPECT_TRUE(delegate_.calls.empty());

    // The finger followed while nobody listened is still the one that counts.
    layer_->setDelegate(&delegate_);
    send(TouchPhase::Moved, {{0, {11, 11}}});
    send(TouchPhase::Ended, {{1, {61, 61}}});
    EXPECT_EQ(delegate_.calls, (std::vector<Call>{{'E', {61, 61}}}));
}

TEST_F(InputLayerTest, ANewDelegateReplacesTheOldAndNullStopsTheCalls) {
    RecordingDelegate first;
    layer_->setDelegate(&first);
    send(TouchPhase::Began, {{0, {10, 10}}});
    layer_->setDelegate(&delegate_);
    // The touch is not begun again for the new delegate: it hears the move of a finger whose start
    // only the first delegate was told about.
    send(TouchPhase::Moved, {{0, {20, 20}}});
    layer_->setDelegate(nullptr);
    send(TouchPhase::Ended, {{0, {30, 30}}});
    EXPECT_EQ(first.calls, (std::vector<Call>{{'B', {10, 10}}}));
    EXPECT_EQ(delegate_.calls, (std::vector<Call>{{'M', {20, 20}}}));
}

TEST_F(InputLayerTest, TouchesArriveWhileTheDirectorIsPaused) {
    layer_->setDelegate(&delegate_);
    engine::Director::getInstance()->pause();
    // No main loop pass runs between the pause and the check, so the call has to be made inside
    // send() itself.
    send(TouchPhase::Began, {{0, {10, 10}}});
    EXPECT_EQ(delegate_.calls, (std::vector<Call>{{'B', {10, 10}}}));
}

TEST_F(InputLayerTest, ALayerThatLeftTheSceneHearsNothing) {
    layer_->setDelegate(&delegate_);
    // Removal drops the parent's hold on the layer. The extra reference keeps it alive, so the
    // silence comes from having left the scene and not from the layer being destroyed.
    layer_->retain();
    layer_->removeFromParentAndCleanup(true);
    send(TouchPhase::Began, {{0, {10, 10}}});
    EXPECT_TRUE(delegate_.calls.empty());
    layer_->release();
}

}  // namespace
