// Tweens: where each one lands, on which frame, and the shape of the curves between.
#include <functional>
#include <string>
#include <vector>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Ref.h"
#include "tests/engine/ActionFrames.h"

using namespace engine;

namespace {

using Values = std::vector<float>;

// The readers return a list of floats whatever the property, so a single table and a single
// equality check can serve a position of two numbers as well as an opacity of one.
Values position(const Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
Values scale(const Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
Values rotation(const Node* n) {
    return {n->getRotation()};
}
Values opacity(const Node* n) {
    // Brace initialisation refuses an implicit narrowing from integer to float, so the cast has to
    // be spelled out.
    return {static_cast<float>(n->getOpacity())};
}
Values color(const Node* n) {
    const Color3B& c = n->getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

// Every node starts at (10, 20), scale (1.5, 0.5), rotation 37, opacity 0 and colour white.
struct EndCase {
    // Shown in the test's name, where spaces become underscores, so two entries must not differ
    // only in that.
    const char* name;
    // A factory rather than an action, because the table is built once while each test needs a
    // fresh action of its own.
    std::function<Action*()> make;
    std::function<Values(const Node*)> read;
    Values end;
    int frames;  // steps until the end value shows
};

// End values are worked out from the common start: MoveBy gives (10 + 30, 20 - 12) = (40, 8),
// ScaleBy multiplies to (1.5 · 2, 0.5 · 3) = (3, 1.5), RotateBy gives 37 - 20 = 17. The frame
// count is the duration times 60, rounded up: 0.025 s is 1.5 frames, so RotateTo needs 2.
// DelayTime changes no property, so a zero-length FadeIn behind it shows when it ended.
const EndCase kEndCases[] = {
    {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(30.f, -12.f)); }, position, {40.f, 8.f}, 30},
    {"MoveTo", [] { return MoveTo::create(0.75f, Vec2(100.3f, 7.7f)); }, position, {100.3f, 7.7f}, 45},
    {"JumpBy",
     [] { return JumpBy::create(1.4f, Vec2(30.f, -480.f), 50.f, 1); },
     position,
     {40.f, -460.f},
     84},
    {"JumpTo",
     [] { return JumpTo::create(0.5f, Vec2(100.3f, 7.7f), 40.f, 3); },
     position,
     {100.3f, 7.7f},
     30},
    {"ScaleTo uniform", [] { return ScaleTo::create(0.5f, 1.2f); }, scale, {1.2f, 1.2f}, 30},
    {"ScaleTo x and y", [] { return ScaleTo::create(0.15f, 1.0f, 0.9f); }, scale, {1.0f, 0.9f}, 9},
    {"ScaleBy", [] { return ScaleBy::create(0.1f, 2.f, 3.f); }, scale, {3.f, 1.5f}, 6},
    {"RotateBy", [] { return RotateBy::create(0.05f, -20.f); }, rotation, {17.f}, 3},
    {"RotateTo", [] { return RotateTo::create(0.025f, 0.f); }, rotation, {0.f}, 2},
    {"FadeIn", [] { return FadeIn::create(0.3f); }, opacity, {255.f}, 18},
    {"FadeTo", [] { return FadeTo::create(0.75f, 51); }, opacity, {51.f}, 45},
    {"TintTo", [] { return TintTo::create(0.1f, 254, 211, 0); }, color, {254.f, 211.f, 0.f}, 6},
    {"MoveBy long", [] { return MoveBy::create(20.f, Vec2(1200.f, 0.f)); }, position, {1210.f, 20.f}, 1200},
    {"DelayTime",
     [] { return Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.f)); },
     opacity,
     {255.f},
     30},
    {"EaseIn",
     [] { return EaseIn::create(MoveBy::create(0.75f, Vec2(-7.f, 3.f)), 2.f); },
     position,
     {3.f, 23.f},
     45},
    {"EaseOut", [] { return EaseOut::create(FadeIn::create(0.6f), 3.f); }, opacity, {255.f}, 36},
};

class ActionEnd : public action_testing::ActionFrames, public ::testing::WithParamInterface<EndCase> {
protected:
    // The start values differ from the end values in the table. With opacity 255, for example,
    // FadeIn would already show its end one frame early and the first check would fail.
    Node* prepared() {
        Node* n = addNode();
        n->setPosition(10.f, 20.f);
        n->setScale(1.5f, 0.5f);
        n->setRotation(37.f);
        n->setOpacity(0);
        n->setColor(Color3B::WHITE);
        return n;
    }
};

// Stops one step short of the end, checks that the value is not there yet and the action still
// runs, then takes the last step. The comparison is exact on floats, so a tween must land on its
// target and not merely close to it.
TEST_P(ActionEnd, LandsExactlyOnTheLastFrameAndNotBefore) {
    const EndCase& c = GetParam();
    Node* n = prepared();
    n->runAction(c.make());
    // The frame in which an action is started does not advance it, so this one is not counted in
    // the case's frames.
    startFrame();
    runFrames(c.frames - 1);
    EXPECT_NE(c.read(n), c.end) << "one frame early";
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    runFrames(1);
    EXPECT_EQ(c.read(n), c.end);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // A finished action must leave the node alone; a few more steps would show one that overshoots
    // or keeps writing.
    runFrames(3);
    EXPECT_EQ(c.read(n), c.end) << "moved after the end";
}

// Runs an action and its clone side by side on two nodes with equal starts and compares them after
// each step, so a parameter lost in cloning shows up even if the end value happens to agree.
TEST_P(ActionEnd, CloneRunsTheSameWay) {
    const EndCase& c = GetParam();
    Node* a = prepared();
    Node* b = prepared();
    Action* original = c.make();
    a->runAction(original);
    // The clone is taken after the original was handed to its node but before any step has run.
    b->runAction(original->clone());
    startFrame();
    for (int i = 0; i < c.frames; ++i) {
        runFrames(1);
        // Stops at the first step that differs, since the later ones would only repeat the
        // failure.
        ASSERT_EQ(c.read(a), c.read(b)) << "step " << i + 1;
    }
    EXPECT_EQ(c.read(b), c.end);
}

INSTANTIATE_TEST_SUITE_P(Tweens, ActionEnd, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "ScaleTo x and y" becomes "ScaleTo_x_and_y".
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ')
                                     ch = '_';
                             }
                             return name;
                         });

class ActionCurve : public action_testing::ActionFrames {};

TEST_F(ActionCurve, ZeroDurationEndsInTheFirstStep) {
    Node* n = addNode();
    n->runAction(MoveBy::create(0.f, Vec2(5.f, 6.f)));
    // A negative duration is treated like zero: the fade is complete after one step, not refused
    // or left running.
    n->runAction(FadeTo::create(-1.f, 10));
    startFrame();
    EXPECT_EQ(n->getPosition(), Vec2(0.f, 0.f)) << "not in the frame it was started";
    runFrames(1);
    EXPECT_EQ(n->getPosition(), Vec2(5.f, 6.f));
    EXPECT_EQ(n->getOpacity(), 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCurve, LinearMidwayAndStartsFromTheValueAtTheFirstStep) {
    Node* n = addNode();
    n->runAction(MoveTo::create(1.f, Vec2(100.f, 0.f)));
    n->runAction(FadeTo::create(1.f, 55));
    // Changed after the run but before the first step: that is where the tween starts from.
    n->setPosition(40.f, 10.f);
    // The fade therefore runs from 255 to 55 and is at 155 halfway, while the move from (40, 10)
    // to (100, 0) is at (70, 5).
    n->setOpacity(255);
    startFrame();
    runFrames(30);
    EXPECT_NEAR(n->getPositionX(), 70.f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 5.f, 1e-3f);
    EXPECT_EQ(n->getOpacity(), 155);
}

struct EaseCase {
    bool easeIn;
    float rate;
    // Ease in gives 100 · 0.5^rate, so rate 3 gives 12.5. Ease out uses the inverse exponent, 100
    // · 0.5^(1/rate), so rate 2 gives 70.7107 and rate 0.5 gives 25. Rate 1 is linear.
    float xAtHalf;  // of a move by 100 over 1 s
};

class EaseMidway : public action_testing::ActionFrames, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseMidway, FollowsThePowerCurve) {
    const EaseCase& c = GetParam();
    Node* n = addNode();
    ActionInterval* move = MoveBy::create(1.f, Vec2(100.f, 0.f));
    // The two branches have unrelated pointer types, so one is cast to the base to give the
    // conditional a common type.
    n->runAction(c.easeIn ? static_cast<Action*>(EaseIn::create(move, c.rate))
                          : EaseOut::create(move, c.rate));
    startFrame();
    runFrames(30);
    EXPECT_NEAR(n->getPositionX(), c.xAtHalf, 1e-2f);
    runFrames(30);
    // Exact, unlike the midway check: easing bends the path but must not move the end.
    EXPECT_EQ(n->getPositionX(), 100.f);
}

INSTANTIATE_TEST_SUITE_P(Rates, EaseMidway,
                         ::testing::Values(EaseCase{true, 1.f, 50.f}, EaseCase{true, 2.f, 25.f},
                                           EaseCase{true, 3.f, 12.5f}, EaseCase{false, 2.f, 70.7107f},
                                           EaseCase{false, 3.f, 79.3701f}, EaseCase{false, 0.5f, 25.f}));

struct JumpCase {
    Vec2 delta;
    float height;
    int jumps;
    // At 60 frames a second, frames / 60 is the share t of the whole move, and the fractional part
    // of t · jumps is the place within the current arc.
    int frames;  // of a 1 s jump
    // Start plus delta · t, plus 4 · height · p · (1 - p) on y, with p the place within the arc.
    // For the falling case t = p = 0.5, so y = 20 - 50 + 40 = 10.
    Vec2 expected;
};

class JumpShape : public action_testing::ActionFrames, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpShape, ArcsByTheHeightBetweenLandings) {
    const JumpCase& c = GetParam();
    Node* n = addNode();
    n->setPosition(10.f, 20.f);
    n->runAction(JumpBy::create(1.f, c.delta, c.height, c.jumps));
    startFrame();
    runFrames(c.frames);
    EXPECT_NEAR(n->getPositionX(), c.expected.x, 1e-2f);
    EXPECT_NEAR(n->getPositionY(), c.expected.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, JumpShape,
    ::testing::Values(JumpCase{{60.f, 0.f}, 40.f, 1, 30, {40.f, 60.f}},     // top of the only jump
                      JumpCase{{60.f, -100.f}, 40.f, 1, 30, {40.f, 10.f}},  // falling while it jumps
                      JumpCase{{60.f, 0.f}, 40.f, 2, 15, {25.f, 60.f}},     // top of the first of two
                      JumpCase{{60.f, 0.f}, 40.f, 2, 30, {40.f, 20.f}},     // landing between them
                      JumpCase{{0.f, 0.f}, 10.f, 1, 15, {10.f, 27.5f}}));   // a quarter in: 4h·¼·¾

TEST_F(ActionCurve, JumpToAimsFromWhereTheNodeIsAtTheStart) {
    Node* n = addNode();
    n->setPosition(10.f, 20.f);
    // The target is a position, so the travel is (70, 20) - (10, 20) = (60, 0). Halfway that gives
    // x = 10 + 30 = 40 and y = 20 + 40 = 60 at the top of the arc.
    n->runAction(JumpTo::create(1.f, Vec2(70.f, 20.f), 40.f, 1));
    startFrame();
    runFrames(30);
    EXPECT_NEAR(n->getPositionX(), 40.f, 1e-2f);
    EXPECT_NEAR(n->getPositionY(), 60.f, 1e-2f);
}

struct TurnCase {
    float from;
    float to;
    // Start plus half of the shorter turn, not wrapped into one circle. From 350 to 10 the turn is
    // +20, so 360 is expected; from -90 to 540 the difference of 630 shrinks to -90, so -135.
    float midway;
};

class RotateToShortest : public action_testing::ActionFrames,
                         public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotateToShortest, TurnsTheShorterWayAndEndsOnTheAngleAsked) {
    const TurnCase& c = GetParam();
    Node* n = addNode();
    n->setRotation(c.from);
    n->runAction(RotateTo::create(1.f, c.to));
    startFrame();
    runFrames(30);
    EXPECT_NEAR(n->getRotation(), c.midway, 1e-3f);
    runFrames(30);
    // The last step must give the angle as asked. Turning on from 350 by 20 would add up to 370,
    // yet the node has to report 10.
    EXPECT_EQ(n->getRotation(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateToShortest,
                         ::testing::Values(TurnCase{350.f, 10.f, 360.f}, TurnCase{10.f, 350.f, 0.f},
                                           TurnCase{0.f, 180.f, 90.f}, TurnCase{180.f, -170.f, 185.f},
                                           TurnCase{-90.f, 540.f, -135.f}, TurnCase{720.f, 30.f, 735.f},
                                           // Exactly half a turn back is taken forwards, like half a turn on.
                                           TurnCase{0.f, -180.f, 90.f}, TurnCase{180.f, 0.f, 270.f}));

// Two moves and outside code change the same node at once. A move that wrote its own start plus
// progress would wipe out what the others did, so each may only add its share of the step.
TEST_F(ActionCurve, MovesKeepMotionFromElsewhere) {
    Node* n = addNode();
    n->setPosition(100.f, 200.f);
    n->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    n->runAction(MoveBy::create(0.5f, Vec2(0.f, 30.f)));
    startFrame();
    for (int i = 0; i < 60; ++i) {
        runFrames(1);
        n->setPositionY(n->getPositionY() - 1.f);  // a layer moving the node itself each frame
    }
    EXPECT_FLOAT_EQ(n->getPositionX(), 160.f);
    // The second move adds 30 and the loop takes off 1 in each of 60 frames, which leaves 170.
    EXPECT_NEAR(n->getPositionY(), 200.f + 30.f - 60.f, 1e-3f);
}

struct BadInput {
    const char* name;
    std::function<Action*()> make;
};

// Each factory must return null for input it cannot run, instead of an action that fails later
// while stepping.
TEST(ActionCreate, RefusesBadInputWithoutCrashing) {
    // Keeps refusals out of the test output; logging is switched back on at the end because the
    // setting is global.
    setLogToStderr(false);
    const BadInput cases[] = {
        {"no jumps", [] { return JumpBy::create(1.f, Vec2(), 10.f, 0); }},
        {"ease rate 0", [] { return EaseIn::create(DelayTime::create(1.f), 0.f); }},
        {"ease out rate -1", [] { return EaseOut::create(DelayTime::create(1.f), -1.f); }},
        {"ease of nothing", [] { return EaseIn::create(nullptr, 2.f); }},
        {"repeat of nothing", [] { return Repeat::create(nullptr, 2); }},
        {"repeat forever of nothing", [] { return RepeatForever::create(nullptr); }},
        {"null inside a sequence",
         [] {
             // A null with another action behind it is an error, unlike the closing nullptr in the
             // next test, which only ends the list.
             return Sequence::create(DelayTime::create(1.f), static_cast<DelayTime*>(nullptr),
                                     Hide::create());
         }},
        {"null inside a spawn", [] { return Spawn::create(static_cast<Hide*>(nullptr), Hide::create()); }},
        {"endless part of a sequence",
         [] { return Sequence::create(Hide::create(), RepeatForever::create(DelayTime::create(1.f))); }},
    };
    for (const BadInput& c : cases)
        EXPECT_EQ(c.make(), nullptr) << c.name;
    // These tests have no fixture of their own, so the valid parts made for refused actions are
    // released from the pool here.
    AutoreleasePool::getInstance().drain();
    setLogToStderr(true);
}

TEST(ActionCreate, TrailingNullEndsTheListAndCreateAutoreleases) {
    Sequence* s = Sequence::create(DelayTime::create(0.25f), MoveBy::create(0.5f, Vec2()), nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getActions().size(), 2u);
    // 0.25 + 0.5: the closing null adds neither an entry nor time.
    EXPECT_FLOAT_EQ(s->getDuration(), 0.75f);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(s));
    // The single reference belongs to the pool, so the drain below destroys the sequence and s
    // must not be used after it.
    EXPECT_EQ(s->getReferenceCount(), 1u);
    AutoreleasePool::getInstance().drain();
}

}  // namespace
