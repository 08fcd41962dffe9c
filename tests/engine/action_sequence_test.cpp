// Composites: sequences with instant parts, spawns, repeats. The frame of every call counts.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "tests/engine/ActionFrames.h"

using namespace engine;

namespace {

// Which call happened at which step of its action.
using Calls = std::vector<std::pair<std::string, uint64_t>>;

class Composite : public action_testing::ActionFrames {
protected:
    // Records its label and the step it fires in.
    CallFunc* call(const std::string& label) {
        // The step is read when the call fires, from the start frame noted by runOnNewNode(). An
        // action's first step counts as 1.
        return CallFunc::create([this, label] { calls_.emplace_back(label, stepsSince(startedAt_)); });
    }
    Node* runOnNewNode(Action* action) {
        Node* n = addNode();
        // The frame is noted just before the action is run, and startFrame() must come next, or
        // the recorded steps are off.
        startedAt_ = director().getTotalFrames();
        n->runAction(action);
        return n;
    }

    Calls calls_;
    uint64_t startedAt_ = 0;
};

// A sequence written as delays (seconds) and calls (labels).
struct Part {
    // Read only when the label is null; a part with a label takes no time.
    float delay;
    const char* label;  // null: the part is a delay
};

struct SequenceCase {
    const char* name;
    std::vector<Part> parts;
    Calls expected;
};

class SequenceCalls : public Composite, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceCalls, EachCallOnceAtItsPlace) {
    std::vector<FiniteTimeAction*> parts;
    for (const Part& p : GetParam().parts) {
        parts.push_back(p.label ? static_cast<FiniteTimeAction*>(call(p.label)) : DelayTime::create(p.delay));
    }
    Node* n = runOnNewNode(Sequence::create(parts));
    startFrame();
    // 150 frames are 2.5 s, more than the longest case of 2 s, so a call that fired twice would
    // have time to show.
    runFrames(150);
    EXPECT_EQ(calls_, GetParam().expected);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A call fires in the first step that reaches its time, and at step 1 at the earliest. In
// BetweenFrames the times are 0.025 s, or 1.5 frames, which gives step 2, and 0.05 s, which gives
// step 3. LongWait gives 1.3 * 60 = 78 and 2 * 60 = 120.
INSTANTIATE_TEST_SUITE_P(
    Timings, SequenceCalls,
    ::testing::Values(SequenceCase{"DelayThenCall", {{0.5f, nullptr}, {0.f, "a"}}, {{"a", 30}}},
                      SequenceCase{"CallFirst", {{0.f, "a"}, {0.5f, nullptr}}, {{"a", 1}}},
                      SequenceCase{"Alone", {{0.f, "a"}}, {{"a", 1}}},
                      SequenceCase{"Spread",
                                   {{0.f, "a"}, {0.25f, nullptr}, {0.f, "b"}, {0.25f, nullptr}, {0.f, "c"}},
                                   {{"a", 1}, {"b", 15}, {"c", 30}}},
                      SequenceCase{"TwoInARow",
                                   {{0.1f, nullptr}, {0.f, "a"}, {0.f, "b"}, {0.1f, nullptr}, {0.f, "c"}},
                                   {{"a", 6}, {"b", 6}, {"c", 12}}},
                      SequenceCase{"BetweenFrames",
                                   {{0.025f, nullptr}, {0.f, "a"}, {0.025f, nullptr}, {0.f, "b"}},
                                   {{"a", 2}, {"b", 3}}},
                      SequenceCase{"ZeroDelay",
                                   {{0.2f, nullptr}, {0.f, "a"}, {0.f, nullptr}, {0.f, "b"}},
                                   {{"a", 12}, {"b", 12}}},
                      SequenceCase{"LongWait",
                                   {{1.f, nullptr}, {0.3f, nullptr}, {0.f, "a"}, {0.7f, nullptr}, {0.f, "b"}},
                                   {{"a", 78}, {"b", 120}}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST_F(Composite, PartsStartWhenTheirTurnComes) {
    Node* n = addNode();
    n->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)),
                                  CallFunc::create([n] { n->setPosition(100.f, 100.f); }),
                                  MoveTo::create(0.5f, Vec2(200.f, 100.f))));
    startFrame();
    runFrames(30);
    // Step 30 ends the first move and makes the call in the same step, so the position is already
    // the one set by the call.
    EXPECT_EQ(n->getPosition(), Vec2(100.f, 100.f));
    runFrames(15);
    // Halfway from 100 to 200. A move that had read its start when the sequence began would start
    // from the wrong place.
    EXPECT_NEAR(n->getPositionX(), 150.f, 1e-2f) << "the move to starts where the call left the node";
    runFrames(15);
    EXPECT_EQ(n->getPosition(), Vec2(200.f, 100.f));
}

TEST_F(Composite, ShowAndHideAtTheirPlace) {
    // The hides and the show take no time, so they fall in steps 1, 6 and 12. The checks stand at
    // steps 1, 6, 11 and 12 to catch each change and the frame before the last one.
    Node* n = runOnNewNode(Sequence::create(Hide::create(), DelayTime::create(0.1f), Show::create(),
                                            DelayTime::create(0.1f), Hide::create()));
    startFrame();
    runFrames(1);
    EXPECT_FALSE(n->isVisible());
    runFrames(5);
    EXPECT_TRUE(n->isVisible());
    runFrames(5);
    EXPECT_TRUE(n->isVisible());
    runFrames(1);
    EXPECT_FALSE(n->isVisible());
}

TEST_F(Composite, OneHugeStepRunsEveryCallOnceInOrder) {
    ActionManager manager;
    Node* n = Node::create();
    n->retain();
    manager.addAction(
        Sequence::create(call("a"), MoveBy::create(0.5f, Vec2(10.f, 0.f)), call("b"),
                         Repeat::create(Sequence::create(DelayTime::create(0.2f), call("c")), 3),
                         FadeOut::create(0.3f), call("d")),
        n, false);
    manager.setCurrentFrame(2);
    // The whole sequence lasts 0.5 + 3 * 0.2 + 0.3 = 1.4 s, so this one step passes the end of
    // each part, including all three turns of the inner repeat.
    manager.update(100.f);
    // The size is asserted first because the loop uses it to index the six expected labels.
    ASSERT_EQ(calls_.size(), 6u);
    const char* order[] = {"a", "b", "c", "c", "c", "d"};
    for (size_t i = 0; i < calls_.size(); ++i)
        EXPECT_EQ(calls_[i].first, order[i]);
    EXPECT_EQ(n->getPosition(), Vec2(10.f, 0.f));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(n), 0u);
    manager.removeAll();
    n->release();
}

TEST_F(Composite, SpawnRunsPartsTogetherForTheLongest) {
    Node* n =
        runOnNewNode(Spawn::create(MoveBy::create(0.5f, Vec2(30.f, 0.f)), FadeOut::create(1.f), call("a")));
    startFrame();
    runFrames(1);
    EXPECT_EQ(calls_, (Calls{{"a", 1}}));
    runFrames(29);
    // At step 30 the move is complete, but the 1 s fade is half done, so the spawn keeps running
    // until step 60.
    EXPECT_EQ(n->getPositionX(), 30.f);
    EXPECT_GT(n->getOpacity(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    runFrames(30);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

struct RepeatCase {
    unsigned times;
    float cycle;
    std::vector<uint64_t> steps;  // of the calls
};

class RepeatCount : public Composite, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCount, CallsOnEveryCycleEndThenStops) {
    const RepeatCase& c = GetParam();
    Node* n = runOnNewNode(Repeat::create(Sequence::create(DelayTime::create(c.cycle), call("x")), c.times));
    startFrame();
    // Far beyond the last expected call in step 18, so a cycle too many would be recorded.
    runFrames(200);
    std::vector<uint64_t> steps;
    for (const auto& entry : calls_)
        steps.push_back(entry.second);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// With a cycle of 1.5 frames the ends fall at 1.5, 3, 4.5 and 6, hence steps 2, 3, 5 and 6.
// Dropping the leftover time at each restart would give 2, 4, 6 and 8. A cycle of zero length runs
// its three turns in one step, and zero times makes no call.
INSTANTIATE_TEST_SUITE_P(Counts, RepeatCount,
                         ::testing::Values(RepeatCase{1, 0.1f, {6}}, RepeatCase{3, 0.1f, {6, 12, 18}},
                                           RepeatCase{4, 0.025f, {2, 3, 5, 6}}, RepeatCase{3, 0.f, {1, 1, 1}},
                                           RepeatCase{0, 0.1f, {}}));

TEST_F(Composite, RepeatRestartsTheInnerMoveWithoutDrift) {
    Node* n = addNode();
    n->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10.f, -2.5f)), 5));
    startFrame();
    runFrames(29);
    // Five moves of 6 steps end at step 30. The exact comparison there means that no rounding
    // error builds up over the restarts.
    EXPECT_NE(n->getPosition(), Vec2(50.f, -12.5f));
    runFrames(1);
    EXPECT_EQ(n->getPosition(), Vec2(50.f, -12.5f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

struct ForeverCase {
    float cycle;
    int frames;
    size_t calls;
};

class ForeverCycles : public Composite, public ::testing::WithParamInterface<ForeverCase> {};

TEST_P(ForeverCycles, CyclesLandOnWholeMultiplesForever) {
    const ForeverCase& c = GetParam();
    runOnNewNode(RepeatForever::create(Sequence::create(DelayTime::create(c.cycle), call("x"))));
    startFrame();
    runFrames(c.frames);
    // The frames are chosen to end on a whole cycle: 3000 frames are 50 s, which is 100 cycles of
    // 0.5 s.
    ASSERT_EQ(calls_.size(), c.calls);
    // Call k falls in the first step whose time reaches k cycles.
    const double frame = 1.0 / 60.0;
    for (size_t k = 1; k <= calls_.size(); ++k) {
        const double due = static_cast<double>(k) * c.cycle;
        // The small amount taken off absorbs rounding. 1.2f is slightly more than 1.2, so its
        // 100th cycle comes out just above 7200 frames and would otherwise round up to 7201.
        const uint64_t expected = static_cast<uint64_t>(std::ceil(due / frame - 1e-3));
        ASSERT_EQ(calls_[k - 1].second, expected) << "call " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cycles, ForeverCycles,
                         ::testing::Values(ForeverCase{0.5f, 3000, 100}, ForeverCase{0.025f, 600, 400},
                                           ForeverCase{1.2f, 7200, 100}, ForeverCase{0.35f, 2100, 100}));

TEST_F(Composite, RepeatForeverBounceComesBackExactly) {
    Node* n = addNode();
    n->setPosition(160.f, 240.f);
    n->runAction(RepeatForever::create(Sequence::create(
        ScaleTo::create(0.15f, 1.f, 0.9f), ScaleTo::create(0.15f, 1.f, 1.f), DelayTime::create(0.2f))));
    // The four moves add up to zero, so each sway of 1.6 s should end where it began.
    n->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.4f, Vec2(-8.f, 0.f)), MoveBy::create(0.4f, Vec2(8.f, 0.f)),
                         MoveBy::create(0.4f, Vec2(8.f, 0.f)), MoveBy::create(0.4f, Vec2(-8.f, 0.f)))));
    startFrame();
    runFrames(9);
    // Nine steps are 0.15 s, the end of the first scaling.
    EXPECT_EQ(n->getScaleY(), 0.9f);
    runFrames(96 * 50 - 9);  // 50 sways of 1.6 s, 160 bounces of 0.5 s
    // Step 4800 is 80 s, a whole number of both cycles. Exact equality shows that 50 rounds of
    // relative moves left no drift.
    EXPECT_EQ(n->getPosition(), Vec2(160.f, 240.f));
    EXPECT_EQ(n->getScaleY(), 1.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
}

}  // namespace
