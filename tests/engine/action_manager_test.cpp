// The action manager: when actions take their steps, pausing, and removal from inside running actions.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "tests/engine/ActionFrames.h"

// Counts allocations while a test asks for it: the frame step must not allocate. The address sanitizer owns
// operator new, so its builds leave it alone and skip that test.
#if defined(__SANITIZE_ADDRESS__)
#define COUNTS_ALLOCATIONS 0
#else
// Defined as 0 or 1, not left undefined, so that it works in the #if below and also in an ordinary
// if inside the test.
#define COUNTS_ALLOCATIONS 1
#endif

namespace {
// Both have constant initial values, so they are ready even for allocations made by static
// constructors before main(). They are plain variables, so counting is meant for code running on
// one thread.
bool gCountAllocations = false;
size_t gAllocations = 0;
}  // namespace

#if COUNTS_ALLOCATIONS
// Replaces the global operator for the whole test program. The standard array form calls this one
// by default, so arrays are counted too.
__attribute__((noinline)) void* operator new(size_t size) {
    if (gCountAllocations)
        ++gAllocations;
    // operator new must return a usable pointer even for size 0, while malloc(0) may return null,
    // so one byte is requested instead.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Out of line, so the compiler does not pair this free with a new-expression it has inlined.
__attribute__((noinline)) void operator delete(void* p) noexcept {
    // The memory came from malloc, so it has to go back through free.
    std::free(p);
}
// Compilers may call this sized form when they know the object's size, so it is replaced along
// with the plain one.
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#endif

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// A node that reports its destruction.
class Probe : public Node {
public:
    static Probe* create(bool* destroyed) {
        // The pointer is stored before init() runs, because the destructor writes through it: a
        // node given up after a failed init() still needs a valid place to write. The caller's
        // flag must outlive the node.
        return createAutoreleased(new Probe, [destroyed](Probe* p) {
            p->destroyed_ = destroyed;
            return p->init();
        });
    }
    ~Probe() override { *destroyed_ = true; }

private:
    Probe() = default;
    bool* destroyed_ = nullptr;
};

// A manager of the test's own, driven frame by frame.
class OwnManager : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStderr(false);
        node_ = Node::create();
        // create() returns an autoreleased node, and some tests drain the pool halfway, so the
        // fixture holds a reference of its own.
        node_->retain();
    }
    void TearDown() override {
        // The manager lets go of its actions while the node still exists. The pool is drained
        // last, so leftover actions and nodes do not reach the next test.
        manager_.removeAll();
        node_->release();
        AutoreleasePool::getInstance().drain();
        setLogToStderr(true);
    }
    void frame(uint64_t number, float dt = kFrame) {
        // The number is set before the update because the manager uses it to tell actions added in
        // this frame from older ones. Each call needs a number larger than that of the frame in
        // which the action was added.
        manager_.setCurrentFrame(number);
        manager_.update(dt);
    }

    ActionManager manager_;
    Node* node_ = nullptr;
};

TEST_F(OwnManager, FirstStepIsInTheFrameAfterTheAdd) {
    manager_.setCurrentFrame(5);
    // A move of zero duration finishes in its first step, so the position shows exactly when that
    // step came: not in frame 5, where it was added, but in frame 6.
    manager_.addAction(MoveBy::create(0.f, Vec2(1.f, 0.f)), node_, false);
    manager_.update(kFrame);
    EXPECT_EQ(node_->getPositionX(), 0.f) << "stepped in the frame it was added";
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(node_), 1u);
    frame(6);
    EXPECT_EQ(node_->getPositionX(), 1.f);
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(node_), 0u);
}

TEST_F(OwnManager, ActionsOfOneTargetStepInTheOrderAdded) {
    std::string order;
    for (char c : std::string("abcd")) {
        // The letter is captured by value, since c changes with each pass while the calls run
        // later.
        manager_.addAction(CallFunc::create([&order, c] { order += c; }), node_, false);
    }
    frame(1);
    EXPECT_EQ(order, "abcd");
}

TEST_F(OwnManager, FinishedActionIsStoppedAndReleased) {
    ActionInterval* move = MoveBy::create(2 * kFrame, Vec2(4.f, 0.f));
    // The count is 2 after this and 1 after the drain, so the test holds the sole reference before
    // the manager takes its own.
    move->retain();
    AutoreleasePool::getInstance().drain();
    manager_.addAction(move, node_, false);
    EXPECT_EQ(move->getReferenceCount(), 2u);
    EXPECT_EQ(move->getTarget(), node_);
    frame(1);
    EXPECT_EQ(move->getReferenceCount(), 2u);
    EXPECT_NEAR(node_->getPositionX(), 2.f, 1e-4f);
    frame(2);
    EXPECT_EQ(node_->getPositionX(), 4.f);
    // The manager's reference is gone, which leaves the one held by the test.
    EXPECT_EQ(move->getReferenceCount(), 1u);
    EXPECT_EQ(move->getTarget(), nullptr) << "stop() not called";
    EXPECT_EQ(move->getOriginalTarget(), node_);
    // A finished action may run again.
    manager_.addAction(move, node_, false);
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(node_), 1u);
    // The action was added again, so the manager keeps it alive from here until TearDown().
    move->release();
}

TEST_F(OwnManager, TheSameActionDoesNotRunTwice) {
    Node* other = Node::create();
    Action* move = MoveBy::create(1.f, Vec2(60.f, 0.f));
    manager_.addAction(move, node_, false);
    manager_.addAction(move, node_, false);
    manager_.addAction(move, other, false);
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(node_), 1u);
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(other), 0u);
    frame(1);
    // The move covers 60 units in 1 s, or 1 unit a frame. Had the second add counted, the node
    // would be at 2.
    EXPECT_NEAR(node_->getPositionX(), 1.f, 1e-4f);
    EXPECT_EQ(other->getPositionX(), 0.f);
}

TEST_F(OwnManager, NullInputIsIgnored) {
    manager_.addAction(nullptr, node_, false);
    manager_.addAction(DelayTime::create(1.f), nullptr, false);
    manager_.removeAction(nullptr);
    manager_.removeAllActionsFromTarget(nullptr);
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(node_), 0u);
    EXPECT_EQ(manager_.getActionByTag(1, nullptr), nullptr);
    // A frame after the ignored calls shows that they left nothing behind to trip over.
    frame(1);
}

TEST_F(OwnManager, PausedTargetKeepsItsElapsedTime) {
    manager_.addAction(MoveBy::create(0.5f, Vec2(30.f, 0.f)), node_, false);
    uint64_t f = 1;
    // The move takes 30 frames at 1 unit each, so it stands near 10 when it is paused.
    for (int i = 0; i < 10; ++i)
        frame(++f);
    const float x = node_->getPositionX();
    manager_.pauseTarget(node_);
    EXPECT_TRUE(manager_.isTargetPaused(node_));
    for (int i = 0; i < 100; ++i)
        frame(++f);
    EXPECT_EQ(node_->getPositionX(), x);
    manager_.resumeTarget(node_);
    // 10 + 19 = 29 steps fall short of the end and the next one reaches it, so the 100 paused
    // frames added no time.
    for (int i = 0; i < 19; ++i)
        frame(++f);
    EXPECT_LT(node_->getPositionX(), 30.f);
    frame(++f);
    EXPECT_EQ(node_->getPositionX(), 30.f);
}

TEST_F(OwnManager, AddedPausedWaitsForResume) {
    manager_.addAction(MoveBy::create(0.f, Vec2(1.f, 0.f)), node_, true);
    frame(1);
    frame(2);
    EXPECT_EQ(node_->getPositionX(), 0.f);
    manager_.resumeTarget(node_);
    // The resumed action steps in this very frame. The one-frame wait follows an add, not a
    // resume.
    frame(3);
    EXPECT_EQ(node_->getPositionX(), 1.f);
}

TEST_F(OwnManager, SteppingDoesNotAllocate) {
    if (!COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "operator new belongs to the sanitizer";
    std::vector<Node*> nodes;
    int calls = 0;
    for (int i = 0; i < 50; ++i) {
        Node* n = Node::create();
        n->retain();
        nodes.push_back(n);
        // One cycle lasts 0.1 + 0.2 + 2 * 0.05 + 0.1 = 0.5 s, as the spawn takes the time of its
        // longer part. Together the parts put each kind of composite under the count.
        manager_.addAction(RepeatForever::create(Sequence::create(
                               MoveBy::create(0.1f, Vec2(1.f, 0.f)),
                               Spawn::create(ScaleTo::create(0.2f, 2.f), FadeOut::create(0.1f)),
                               Repeat::create(RotateBy::create(0.05f, 5.f), 2), DelayTime::create(0.1f),
                               CallFunc::create([&calls] { ++calls; }))),
                           n, false);
        // The durations are 0, 0.5, 1 and 1.5 s. The zero moves end in the uncounted first frame
        // and the others within the 300 counted ones, so finishing an action is measured as well.
        manager_.addAction(MoveBy::create(0.5f * static_cast<float>(i % 4), Vec2(0.f, 1.f)), n, false);
    }
    uint64_t f = 1;
    frame(++f);  // the first steps start the actions
    gAllocations = 0;
    gCountAllocations = true;
    for (int i = 0; i < 300; ++i)
        frame(++f);
    // Counting stops before the checks, as the test framework may allocate on its own.
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
    // 301 steps make about 5.02 s, which holds ten whole cycles for each of the 50 nodes.
    EXPECT_EQ(calls, 50 * 10) << "a 0.5 s cycle over 301 steps";
    manager_.removeAll();
    for (Node* n : nodes)
        n->release();
}

TEST_F(OwnManager, TagsFindAndRemoveOneAction) {
    Action* a = DelayTime::create(1.f);
    Action* b = DelayTime::create(1.f);
    a->setTag(7);
    b->setTag(8);
    manager_.addAction(a, node_, false);
    manager_.addAction(b, node_, false);
    EXPECT_EQ(manager_.getActionByTag(8, node_), b);
    EXPECT_EQ(manager_.getActionByTag(9, node_), nullptr);
    EXPECT_EQ(manager_.getActionByTag(Action::INVALID_TAG, node_), nullptr);
    manager_.removeAction(manager_.getActionByTag(7, node_));
    EXPECT_EQ(manager_.getActionByTag(7, node_), nullptr);
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(node_), 1u);
    manager_.removeAction(b);
    EXPECT_EQ(manager_.getNumberOfRunningActionsInTarget(node_), 0u);
}

TEST_F(OwnManager, CallbackAddingManyTargetsIsSafe) {
    std::vector<Node*> others;
    for (int i = 0; i < 64; ++i) {
        others.push_back(Node::create());
        others.back()->retain();
    }
    // Adding 64 targets in the middle of an update may make the manager's storage grow while it is
    // being walked. The new actions must also wait for the next frame, though their targets come
    // after the current one.
    manager_.addAction(CallFunc::create([&] {
                           for (Node* o : others)
                               manager_.addAction(MoveBy::create(0.f, Vec2(2.f, 0.f)), o, false);
                       }),
                       node_, false);
    frame(1);
    for (Node* o : others)
        EXPECT_EQ(o->getPositionX(), 0.f);
    frame(2);
    for (Node* o : others)
        EXPECT_EQ(o->getPositionX(), 2.f);
    for (Node* o : others) {
        manager_.removeAllActionsFromTarget(o);
        o->release();
    }
}

// Through the director and real nodes in a running scene.
class ManagedNodes : public action_testing::ActionFrames {};

TEST_F(ManagedNodes, ActionStartedByAnActionStepsInTheNextFrame) {
    Node* n = addNode();
    const uint64_t startedAt = director().getTotalFrames();
    uint64_t calledAt = 0;
    n->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFunc::create([&, n] {
            // The delay ends in step 6 and the call runs there. The action it starts is new in
            // that frame, so it fires in step 7.
            n->runAction(CallFunc::create([&] { calledAt = director().getTotalFrames() - startedAt; }));
        })));
    startFrame();
    runFrames(10);
    EXPECT_EQ(calledAt, 7u);
}

TEST_F(ManagedNodes, StoppingAllFromInsideACall) {
    Node* n = addNode();
    // This sequence is added before the move, so in step 6 its call runs ahead of the move's turn.
    // The node stays at the 5 units of the first five steps; in the other order it would reach 6.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([n] { n->stopAllActions(); })));
    n->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    startFrame();
    runFrames(5);
    const float x = n->getPositionX();
    EXPECT_NEAR(x, 5.f, 1e-3f);
    runFrames(1);
    EXPECT_EQ(n->getPositionX(), x) << "the move stepped after it was stopped";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    runFrames(10);
    EXPECT_EQ(n->getPositionX(), x);
}

TEST_F(ManagedNodes, StopAndRunAgainFromInsideACall) {
    Node* n = addNode();
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([n] {
                                      // The stop removes the sequence that is making this call,
                                      // and the next line adds to the same node before that step
                                      // has returned. The manager must keep the running action
                                      // valid until then.
                                      n->stopAllActions();
                                      n->runAction(FadeTo::create(0.f, 9));
                                  })));
    startFrame();
    runFrames(6);
    // The sequence is gone and the new fade has not stepped yet, so the fade is the one counted.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    runFrames(1);
    EXPECT_EQ(n->getOpacity(), 9);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

struct RemovalCase {
    const char* name;
    bool removeSelf;  // RemoveSelf, or a call that removes the node
};

class NodeRemoval : public action_testing::ActionFrames, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(NodeRemoval, NodeRemovedByItsOwnActionGoesSafely) {
    bool destroyed = false;
    Probe* p = Probe::create(&destroyed);
    scene_->addChild(p);
    FiniteTimeAction* removal = GetParam().removeSelf
                                    ? static_cast<FiniteTimeAction*>(RemoveSelf::create())
                                    : CallFunc::create([p] { p->removeFromParentAndCleanup(true); });
    // The removal falls in step 6. The fade behind it in the sequence and the rotation below both
    // still have work to do, and neither may touch the node once it is gone.
    p->runAction(Sequence::create(DelayTime::create(0.1f), removal, FadeOut::create(1.f)));
    p->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.f)));
    startFrame();
    runFrames(5);
    EXPECT_FALSE(destroyed);
    runFrames(1);
    // The node is destroyed within the frame that removes it, because nothing but the scene keeps
    // it alive for longer.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // More frames would run into an entry left behind for the destroyed node.
    runFrames(3);
}

// The last argument names each case after its struct, which requires names made of letters, digits
// and underscores that differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Ways, NodeRemoval, ::testing::Values(RemovalCase{"RemoveSelf", true}, RemovalCase{"CallRemoves", false}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_F(ManagedNodes, RemovingANodeWhoseActionsComeLater) {
    bool destroyed = false;
    Node* n = addNode();
    Probe* victim = Probe::create(&destroyed);
    scene_->addChild(victim);
    // 0.05 s is three steps, so the removal comes in the last of the three frames run below.
    n->runAction(Sequence::create(DelayTime::create(0.05f),
                                  CallFunc::create([victim] { victim->removeFromParentAndCleanup(true); })));
    // Added after n's, so its entry comes up in the same frame after the victim is gone.
    victim->runAction(RepeatForever::create(RotateBy::create(1.f, 10.f)));
    startFrame();
    runFrames(3);
    EXPECT_TRUE(destroyed);
    runFrames(3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ManagedNodes, PausedNodeFreezesAndResumesWhereItWas) {
    Node* n = addNode();
    n->runAction(MoveBy::create(0.5f, Vec2(30.f, 0.f)));
    startFrame();
    runFrames(10);
    n->pause();
    // The pause goes through the node here. These 50 frames leave the move at 10 steps of its 30,
    // so 20 more complete it.
    runFrames(50);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3f);
    n->resume();
    runFrames(19);
    EXPECT_LT(n->getPositionX(), 30.f);
    runFrames(1);
    EXPECT_EQ(n->getPositionX(), 30.f);
}

TEST_F(ManagedNodes, NodeOutsideTheSceneWaitsUntilItEnters) {
    Node* n = Node::create();
    // The frames below would release an autoreleased node that no scene holds. This reference
    // keeps it until addChild() has taken over.
    n->retain();
    n->runAction(MoveBy::create(0.f, Vec2(3.f, 0.f)));
    startFrame();
    runFrames(5);
    EXPECT_EQ(n->getPositionX(), 0.f);
    scene_->addChild(n);
    n->release();
    // One frame is enough: the action was added several frames ago, so after the node enters there
    // is no new wait.
    runFrames(1);
    EXPECT_EQ(n->getPositionX(), 3.f);
}

}  // namespace
