/*
 * Checks nodes from creation to destruction: child order and ownership, life steps, schedules,
 * transforms, inherited opacity and colour, and drawing. Probe nodes write what happens to them
 * into a journal or counters, which the tests compare with the expected sequence or number. Tests
 * that need frames start a scene on the shared director and advance it with step(), whose turns
 * run the schedules and also drain the autorelease pool. A node that must survive such a turn
 * therefore needs a parent or a retain() of its own. The table tests for boxes and cascades run no
 * frames and drain the pool themselves.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/platform/NullRenderer.h"

namespace {

using engine::Color3B;
using engine::Node;
using engine::Rect;
using engine::Vec2;

// Records its life steps and draws into a shared journal.
class Probe : public Node {
public:
    // The journal may be null when a test only counts updates or deaths. Just the pointer is kept,
    // so the journal must outlive every life step the probe still goes through.
    static Probe* create(const std::string& name, std::vector<std::string>* journal) {
        return engine::createAutoreleased(new Probe(name, journal), [](Probe* p) { return p->init(); });
    }
    // Counts through a pointer because the test reads the number after the probe itself has gone.
    ~Probe() override {
        if (deaths)
            ++*deaths;
    }
    // Noted before the base call, which goes on to the children: the parent comes first.
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("finished");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }
    // Called only after scheduleUpdate(), once for each frame in which the node is running and not
    // paused.
    void update(float) override { ++updates; }
    void draw(engine::Renderer&, const engine::AffineTransform&, const engine::Color4B& c) override {
        note("draw");
        drawnColor = c;
    }

    int updates = 0;
    // Optional, and owned by the test; it must still exist when the probe is destroyed.
    int* deaths = nullptr;
    engine::Color4B drawnColor;

private:
    Probe(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    // Entries read "name:step", so several probes can share one journal and their relative order
    // is kept.
    void note(const char* what) {
        if (journal_)
            journal_->push_back(name_ + ":" + what);
    }
    std::string name_;
    std::vector<std::string>* journal_;
};

// Resets the shared director on both sides of each test, so no scene or schedule passes from one
// test to the next.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    // A running scene to hang nodes on.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        // The scene is running as soon as this returns, so nodes added to it enter at once,
        // without a step().
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }
    // Each turn is one frame. It also drains the pool, which destroys created nodes that nothing
    // else holds.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(nullptr);
    }
    // Lists the tags in child order, so that a whole ordering can be compared at once.
    static std::vector<int> tagsOf(const Node* parent) {
        std::vector<int> tags;
        for (const Node* c : parent->getChildren())
            tags.push_back(c->getTag());
        return tags;
    }
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenByInsertion) {
    struct Add {
        int z;
        int tag;
    };
    // The z-orders are mixed on purpose. Sorted, they give tags 2 and 5 at -1, then 1, 3 and 6 at
    // 0, then 4 at 2, with equal z-orders kept in the order they were added.
    const Add adds[] = {{0, 1}, {-1, 2}, {0, 3}, {2, 4}, {-1, 5}, {0, 6}};
    Node* parent = Node::create();
    for (const Add& a : adds)
        parent->addChild(Node::create(), a.z, a.tag);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 1, 3, 6, 4}));

    // Reordering puts the child last among its new z-order peers.
    parent->reorderChild(parent->getChildByTag(1), 0);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 3, 6, 1, 4}));
    // Changing the z-order through the child follows the same rule: tag 4 leaves the end and goes
    // behind 2 and 5, the nodes already at -1.
    parent->getChildByTag(4)->setLocalZOrder(-1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 3, 6, 1}));
}

TEST_F(NodeTest, ChildByTagAndName) {
    Node* parent = Node::create();
    Node* a = Node::create();
    a->setName("a");
    parent->addChild(a, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByTag(Node::INVALID_TAG), nullptr);
    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(parent->getChildByName("b"), nullptr);
    // The pool still holds the child after this, so asking it for its parent below is valid.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
}

// A refused add leaves both sides as they were, so after four bad calls the tree still holds the
// one link made first.
TEST_F(NodeTest, BadAddsAreRefused) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* other = Node::create();
    parent->addChild(child);
    other->addChild(child);  // has a parent already
    parent->addChild(parent);
    // A cycle would leave the two nodes owning each other, and any walk down the tree would never
    // end.
    child->addChild(parent);  // would make a cycle
    parent->addChild(nullptr);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsSchedulesWithoutKeepsThemFrozen) {
    engine::Scene* scene = runScene();
    int deaths = 0;
    Probe* kept = Probe::create("kept", nullptr);
    Probe* cleaned = Probe::create("cleaned", nullptr);
    cleaned->deaths = &deaths;
    Node* grandchild = Node::create();
    cleaned->addChild(grandchild);
    int grandchildTicks = 0;
    // An interval of zero means once a frame, so the tick count equals the number of frames.
    grandchild->schedule([&](float) { ++grandchildTicks; }, 0.f, "tick");
    for (Probe* p : {kept, cleaned}) {
        scene->addChild(p);
        p->scheduleUpdate();
    }
    step(2);
    EXPECT_EQ(grandchildTicks, 2);

    // The two frames above drained the pool, so the tree is now the sole owner. Both nodes are
    // looked at after removal and need a reference of their own; the cleaned probe gets none, so
    // that its death can be counted.
    kept->retain();
    grandchild->retain();
    kept->removeFromParentAndCleanup(false);
    cleaned->removeFromParentAndCleanup(true);
    EXPECT_EQ(deaths, 1);  // nothing held it any more
    // Cleanup went down to the grandchild before its parent was destroyed, so its schedule is gone
    // even though the node lives on.
    EXPECT_FALSE(grandchild->isScheduled("tick"));
    EXPECT_TRUE(kept->getParent() == nullptr);
    step(3);
    EXPECT_EQ(grandchildTicks, 2);
    EXPECT_EQ(kept->updates, 2);  // out of the scene: frozen, not stopped
    grandchild->release();

    // Coming back into the scene thaws the schedule made before removal: two updates from the
    // first frames and one more now, with no new scheduleUpdate().
    scene->addChild(kept);
    kept->release();
    step(1);
    EXPECT_EQ(kept->updates, 3);
}

// Calls cleanup() directly on nodes that were never in a scene, which shows that going down to the
// children doesn't depend on the tree running.
TEST_F(NodeTest, CleanupReachesGrandchildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->schedule([](float) {}, 1.f, "slow");
    parent->schedule([](float) {}, 1.f, "slow");
    parent->cleanup();
    EXPECT_FALSE(child->isScheduled("slow"));
    EXPECT_FALSE(parent->isScheduled("slow"));
}

TEST_F(NodeTest, LifeStepsWhenAddedToAndRemovedFromARunningParent) {
    std::vector<std::string> journal;
    engine::Scene* scene = runScene();
    Probe* parent = Probe::create("parent", &journal);
    Probe* child = Probe::create("child", &journal);
    // The parent is not running yet, so this adds no entry; the child enters along with its
    // parent.
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"parent:enter", "child:enter", "parent:finished", "child:finished"}));
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(child->isTransitionFinished());

    journal.clear();
    parent->removeFromParentAndCleanup(true);
    // Each step goes through the whole subtree before the next begins, parent first. Cleanup comes
    // last, when both nodes have already left the scene.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:exitStart", "child:exitStart", "parent:exit",
                                                 "child:exit", "parent:cleanup", "child:cleanup"}));
}

TEST_F(NodeTest, NodeOutsideTheRunningSceneDoesNotUpdate) {
    Probe* loose = Probe::create("loose", nullptr);
    // Without a parent the node would be destroyed by the first frame's drain.
    loose->retain();
    loose->scheduleUpdate();
    step(3);
    EXPECT_EQ(loose->updates, 0);
    // The schedule made outside the scene has waited. It starts when the node enters and does not
    // make up for the three earlier frames.
    runScene()->addChild(loose);
    loose->release();
    step(3);
    EXPECT_EQ(loose->updates, 3);
}

// The first child removes the second and then itself while the parent is still going through its
// children. Walking the live list by index would find only tag 3 left, now at index 0, and step
// past it, so the test checks that this node did enter.
TEST_F(NodeTest, ChildMayRemoveItselfAndASiblingWhileEntering) {
    class Leaver : public Node {
    public:
        void onEnter() override {
            // The base call comes first, so the node has fully entered before it leaves again.
            Node::onEnter();
            if (Node* sibling = getParent()->getChildByTag(2))
                sibling->removeFromParentAndCleanup(true);
            removeFromParentAndCleanup(true);
        }
    };
    Node* parent = Node::create();
    auto* leaver = engine::createAutoreleased(new Leaver, [](Leaver* l) { return l->init(); });
    parent->addChild(leaver, 0, 1);
    parent->addChild(Node::create(), 0, 2);
    parent->addChild(Node::create(), 0, 3);
    runScene()->addChild(parent);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{3}));
    EXPECT_TRUE(parent->getChildByTag(3)->isRunning());
}

// A paused parent doesn't pause its child: after four frames the counts are 0 and 4. Resuming
// gives one update for one frame, so the missed frames are not made up.
TEST_F(NodeTest, PauseStaysOnTheNodeItself) {
    engine::Scene* scene = runScene();
    Probe* parent = Probe::create("parent", nullptr);
    Probe* child = Probe::create("child", nullptr);
    parent->addChild(child);
    scene->addChild(parent);
    parent->scheduleUpdate();
    child->scheduleUpdate();
    parent->pause();
    step(4);
    EXPECT_TRUE(parent->isPaused());
    EXPECT_FALSE(child->isPaused());
    EXPECT_EQ(parent->updates, 0);
    EXPECT_EQ(child->updates, 4);
    parent->resume();
    step(1);
    EXPECT_EQ(parent->updates, 1);
}

// A schedule takes the paused state of its node even when it is added during the pause, and it
// begins counting only after resume().
TEST_F(NodeTest, ScheduleOnAPausedNodeStaysPaused) {
    Node* node = Node::create();
    runScene()->addChild(node);
    node->pause();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.f, "t");
    step(2);
    EXPECT_EQ(ticks, 0);
    node->resume();
    step(2);
    EXPECT_EQ(ticks, 2);
}

// The rotation is in degrees, and the expected box is in the parent's space.
struct BoxCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    float width, height;
    float scaleX, scaleY;
    float rotation;
    bool ignoreAnchor;
    Rect expected;
};

class NodeBoundingBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(NodeBoundingBox, IsTheParentSpaceBoxOfTheContent) {
    const BoxCase& c = GetParam();
    Node* node = Node::create();
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize({c.width, c.height});
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    const Rect box = node->getBoundingBox();
    // Compared with a tolerance because rotated corners come from floating-point sines and
    // cosines.
    EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f);
    EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
    // No main loop runs in this suite, so the node would otherwise stay in the pool.
    engine::AutoreleasePool::getInstance().drain();
}

// A box is the content scaled and turned about its anchor. In scaled_about_anchor, 20 × 10 becomes
// 40 × 30 around (100, 100), so its corner is at (80, 85). In ignored_anchor_still_pivots the
// corner is placed at (0, 0), which puts the anchor point at (10, 5); doubling about that point
// moves the corner to (-10, -5).
INSTANTIATE_TEST_SUITE_P(
    Table, NodeBoundingBox,
    ::testing::Values(
        BoxCase{"bottom_left_anchor", {10, 20}, {0, 0}, 30, 40, 1, 1, 0, false, {10, 20, 30, 40}},
        BoxCase{"centre_anchor", {100, 100}, {0.5f, 0.5f}, 20, 10, 1, 1, 0, false, {90, 95, 20, 10}},
        BoxCase{"scaled_about_anchor", {100, 100}, {0.5f, 0.5f}, 20, 10, 2, 3, 0, false, {80, 85, 40, 30}},
        BoxCase{"negative_scale_flips", {100, 100}, {0, 0}, 20, 10, -1, 1, 0, false, {80, 100, 20, 10}},
        BoxCase{
            "quarter_turn_about_centre", {50, 50}, {0.5f, 0.5f}, 40, 10, 1, 1, 90, false, {45, 30, 10, 40}},
        // Clockwise: the right edge swings down below the anchor.
        BoxCase{"quarter_turn_about_corner", {0, 0}, {0, 0}, 40, 10, 1, 1, 90, false, {0, -40, 10, 40}},
        BoxCase{"eighth_turn",
                {0, 0},
                {0.5f, 0.5f},
                10,
                10,
                1,
                1,
                45,
                false,
                {-7.0711f, -7.0711f, 14.1421f, 14.1421f}},
        BoxCase{"ignored_anchor_places_corner", {5, 6}, {0.5f, 0.5f}, 20, 10, 1, 1, 0, true, {5, 6, 20, 10}},
        BoxCase{
            "ignored_anchor_still_pivots", {0, 0}, {0.5f, 0.5f}, 20, 10, 2, 2, 0, true, {-10, -5, 40, 20}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(NodeTest, RotationIsClockwise) {
    Node* node = Node::create();
    node->setRotation(90);
    // The y axis points up, so a clockwise quarter turn takes the x axis straight down.
    const Vec2 p = node->convertToWorldSpace({1, 0});
    EXPECT_NEAR(p.x, 0.f, 1e-5f);
    EXPECT_NEAR(p.y, -1.f, 1e-5f);
}

// Uses unequal scales and opposite rotations, so that applying the transforms in the wrong order
// would show in the result.
TEST_F(NodeTest, SpaceConversionsRoundTripThroughNestedTransforms) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    parent->setRotation(30);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(7, -3);
    child->setRotation(-75);
    child->setScale(0.5f, 1.5f);
    parent->addChild(child);

    const Vec2 world = child->convertToWorldSpace({3, 4});
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 3.f, 1e-4f);
    EXPECT_NEAR(back.y, 4.f, 1e-4f);
    // The anchor of the child sits at its position in the parent.
    const Vec2 anchorWorld = child->convertToWorldSpaceAR({0, 0});
    const Vec2 expected = parent->convertToWorldSpace({7, -3});
    EXPECT_NEAR(anchorWorld.x, expected.x, 1e-4f);
    EXPECT_NEAR(anchorWorld.y, expected.y, 1e-4f);
    const Vec2 ar = child->convertToNodeSpaceAR(anchorWorld);
    EXPECT_NEAR(ar.x, 0.f, 1e-4f);
    EXPECT_NEAR(ar.y, 0.f, 1e-4f);
}

struct CascadeCase {
    const char* name;
    bool cascadeOpacity;
    bool cascadeColor;
    uint8_t expectedOpacity;
    Color3B expectedColor;
};

class NodeCascade : public ::testing::TestWithParam<CascadeCase> {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
};

// The grandparent always cascades its opacity, yet with the parent's flag off the child stays at
// 255: each parent decides for its own children, and one that doesn't cascade stops what comes
// from above. For colour, (128, 255, 255) times (255, 128, 0) over 255 gives (128, 128, 0).
TEST_P(NodeCascade, DisplayedValuesMultiplyOnlyWhereTheParentCascades) {
    const CascadeCase& c = GetParam();
    Node* grandparent = Node::create();
    grandparent->setOpacity(128);
    grandparent->setCascadeOpacityEnabled(true);
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor({255, 128, 0});
    parent->setCascadeOpacityEnabled(c.cascadeOpacity);
    parent->setCascadeColorEnabled(c.cascadeColor);
    grandparent->addChild(parent);
    Probe* child = Probe::create("child", nullptr);
    child->setOpacity(255);
    child->setColor({128, 255, 255});
    parent->addChild(child);

    EXPECT_EQ(child->getDisplayedOpacity(), c.expectedOpacity);
    EXPECT_EQ(child->getDisplayedColor(), c.expectedColor);
    // Drawing hands the same values to draw().
    engine::NullRenderer renderer;
    // Starts from full opacity and white, which change nothing, so the values drawn come from the
    // three nodes alone.
    grandparent->visit(renderer, engine::AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(child->drawnColor, engine::Color4B(c.expectedColor, c.expectedOpacity));
    engine::AutoreleasePool::getInstance().drain();
}

INSTANTIATE_TEST_SUITE_P(Table, NodeCascade,
                         ::testing::Values(CascadeCase{"off_by_default", false, false, 255, {128, 255, 255}},
                                           // 128 × 128 / 255 from the grandparent and parent.
                                           CascadeCase{"opacity", true, false, 64, {128, 255, 255}},
                                           CascadeCase{"colour", false, true, 255, {128, 128, 0}},
                                           CascadeCase{"both", true, true, 64, {128, 128, 0}}),
                         [](const ::testing::TestParamInfo<CascadeCase>& info) {
                             return std::string(info.param.name);
                         });

// The children are added out of order, so the result comes from their z-orders: below zero, then
// the node itself, then zero and above. The hidden node's child is visible itself but must be left
// out along with its parent.
TEST_F(NodeTest, VisitDrawsBelowZeroThenSelfThenTheRestAndSkipsHiddenSubtrees) {
    std::vector<std::string> journal;
    Probe* root = Probe::create("root", &journal);
    Probe* below = Probe::create("below", &journal);
    Probe* above = Probe::create("above", &journal);
    Probe* zero = Probe::create("zero", &journal);
    Probe* hidden = Probe::create("hidden", &journal);
    hidden->addChild(Probe::create("underHidden", &journal));
    hidden->setVisible(false);
    root->addChild(above, 1);
    root->addChild(zero, 0);
    root->addChild(hidden, 0);
    root->addChild(below, -1);
    engine::NullRenderer renderer;
    root->visit(renderer, engine::AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(journal, (std::vector<std::string>{"below:draw", "root:draw", "zero:draw", "above:draw"}));
}

TEST_F(NodeTest, PoolReleasesANodeNeverAddedAndSparesOneInTheTree) {
    int deaths = 0;
    engine::Scene* scene = runScene();
    Probe* loose = Probe::create("loose", nullptr);
    Probe* added = Probe::create("added", nullptr);
    loose->deaths = &deaths;
    added->deaths = &deaths;
    scene->addChild(added);
    // One frame drains the pool's references. The loose node had no other and dies; the added one
    // keeps the scene's, hence the count of 1, and dies as soon as it is removed.
    step(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(added->getReferenceCount(), 1u);
    added->removeFromParentAndCleanup(true);
    EXPECT_EQ(deaths, 2);
}

}  // namespace
