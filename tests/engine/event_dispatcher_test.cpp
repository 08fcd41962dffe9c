/*
 * Runs the engine's touch dispatcher against a live director and scene and checks who hears a
 * touch, in what order, and who is left out. The fixture starts a new scene for each test and
 * offers helpers that make nodes and attach listeners to them. Most of these listeners append
 * strings such as "top:began#1" to one shared journal, so a test feeds in touches by phase and id
 * and compares the journal with the exact sequence it expects. Other tests watch listener and
 * touch counts instead, as nodes pause, leave the scene or are destroyed.
 */
#include "engine/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

using engine::EventListenerTouchAllAtOnce;
using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a singleton shared by the tests, so it is reset before the new scene
        // starts; otherwise exact listener counts and journals could depend on what ran earlier.
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    // The listeners capture this fixture and write to its journal, so the director is reset while
    // the fixture still exists.
    void TearDown() override { director->reset(); }

    // Without a parent the node goes straight under the running scene. Siblings with equal z keep
    // the order in which they were added, which some expected journals depend on.
    Node* addNode(int z, Node* parent = nullptr) {
        Node* node = Node::create();
        (parent ? parent : scene)->addChild(node, z);
        return node;
    }

    // A one-by-one listener that writes "name:phase#id" and claims when `claims` says so.
    EventListenerTouchOneByOne* oneByOne(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The returned value is the claim: a listener that returns false here hears no later phase
        // of that touch. Name and claim are captured by value because the callback outlives this
        // call.
        l->onTouchBegan = [this, name, claims](Touch* t, engine::Event*) {
            note(name, "began", t);
            return claims;
        };
        l->onTouchMoved = [this, name](Touch* t, engine::Event*) { note(name, "moved", t); };
        l->onTouchEnded = [this, name](Touch* t, engine::Event*) { note(name, "ended", t); };
        l->onTouchCancelled = [this, name](Touch* t, engine::Event*) { note(name, "cancelled", t); };
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // An all-at-once listener that writes "name:phase#id,id...".
    EventListenerTouchAllAtOnce* allAtOnce(Node* node, const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase, so the four differ only in the word they write. Keeping
        // the bare phase pointer is fine because the callers pass string literals.
        auto record = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, engine::Event*) {
                std::string ids;
                // One call gives one journal entry however many touches it carries: touches 3 and
                // 4 become "3,4", with the comma put only before the later ids.
                for (Touch* t : touches)
                    ids += (ids.empty() ? "" : ",") + std::to_string(t->getId());
                journal.push_back(name + ":" + phase + "#" + ids);
            };
        };
        l->onTouchesBegan = record("began");
        l->onTouchesMoved = record("moved");
        l->onTouchesEnded = record("ended");
        l->onTouchesCancelled = record("cancelled");
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // One-by-one entries hold a single id, in the same format as the all-at-once ones, so both
    // kinds can be compared in one journal.
    void note(const std::string& name, const char* phase, const Touch* t) {
        journal.push_back(name + ":" + phase + "#" + std::to_string(t->getId()));
    }

    engine::Director* director = engine::Director::getInstance();
    // Fetched when the fixture is built, before SetUp resets the director, so the tests rely on
    // reset() keeping this same dispatcher object. It must also stay declared after director,
    // which its initialiser reads.
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    engine::Scene* scene = nullptr;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

// The bottom listener would claim too, but the higher node is asked first and swallows the touch.
// Neither the node below nor the all-at-once listener then hears any of the three phases.
TEST_F(EventDispatcherTest, TopmostNodeHearsFirstAndSwallowingStopsTheRest) {
    Node* bottom = addNode(0);
    Node* top = addNode(1);
    oneByOne(bottom, "bottom", true, false);
    oneByOne(top, "top", true, true);
    allAtOnce(scene, "all");
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {5, 5});
    dispatcher->dispatchTouch(TouchPhase::Moved, 1, {6, 6});
    dispatcher->dispatchTouch(TouchPhase::Ended, 1, {7, 7});
    EXPECT_EQ(journal, (Journal{"top:began#1", "top:moved#1", "top:ended#1"}));
}

// Within each phase the one-by-one listeners are served before the all-at-once ones. A claim
// without swallowing hides the touch from nobody.
TEST_F(EventDispatcherTest, WithoutSwallowingEveryClaimerFollowsItsTouch) {
    Node* bottom = addNode(0);
    Node* top = addNode(1);
    oneByOne(bottom, "bottom", true, false);
    oneByOne(top, "top", false, false);
    allAtOnce(scene, "all");
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {5, 5});
    dispatcher->dispatchTouch(TouchPhase::Moved, 1, {6, 6});
    dispatcher->dispatchTouch(TouchPhase::Ended, 1, {7, 7});
    // "top" did not claim, so it hears only the beginning.
    EXPECT_EQ(journal, (Journal{"top:began#1", "bottom:began#1", "all:began#1", "bottom:moved#1",
                                "all:moved#1", "bottom:ended#1", "all:ended#1"}));
}

// Touch order is the reverse of drawing order. Drawing goes back (-3), under (-1 inside first),
// first, second, overSecond, so the journal starts with overSecond and ends with back. The z of 5
// counts only among the children of second.
TEST_F(EventDispatcherTest, DrawingOrderDecidesAcrossTheTree) {
    // A child below z 0 is drawn under its parent; a later sibling subtree is drawn over an earlier one.
    Node* first = addNode(0);
    Node* under = addNode(-1, first);
    Node* second = addNode(0);
    Node* overSecond = addNode(5, second);
    Node* back = addNode(-3);
    // Registration order differs from the expected order on purpose: a dispatcher that merely
    // walked its list, forwards or backwards, would fail. No listener claims, so one touch visits
    // all five.
    for (auto [node, name] :
         {std::pair{first, "first"}, std::pair{under, "under"}, std::pair{second, "second"},
          std::pair{overSecond, "overSecond"}, std::pair{back, "back"}}) {
        oneByOne(node, name, false, false);
    }
    dispatcher->dispatchTouch(TouchPhase::Began, 4, {0, 0});
    EXPECT_EQ(journal, (Journal{"overSecond:began#4", "second:began#4", "first:began#4", "under:began#4",
                                "back:began#4"}));
}

// Swallowing works per touch, not per event. Touch 1 at x 50 is claimed and taken out; touch 2 at
// x 150 is refused and is all that the all-at-once listener receives.
TEST_F(EventDispatcherTest, SwallowedTouchesAreTakenOutOfTheAllAtOnceEvent) {
    Node* button = addNode(1);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Claims only what lands on its left half.
    l->onTouchBegan = [this](Touch* t, engine::Event*) {
        note("button", "began", t);
        return t->getLocation().x < 100;
    };
    l->onTouchEnded = [this](Touch* t, engine::Event*) { note("button", "ended", t); };
    dispatcher->addEventListenerWithSceneGraphPriority(l, button);
    allAtOnce(scene, "all");
    dispatcher->dispatchTouches(TouchPhase::Began, {{1, {50, 0}}, {2, {150, 0}}});
    // The claim made at the beginning still decides here: the button hears the end of touch 1
    // only, and touch 2 goes to the all-at-once listener alone.
    dispatcher->dispatchTouches(TouchPhase::Ended, {{1, {50, 0}}, {2, {150, 0}}});
    EXPECT_EQ(journal,
              (Journal{"button:began#1", "button:began#2", "all:began#2", "button:ended#1", "all:ended#2"}));
}

TEST_F(EventDispatcherTest, AllAtOnceListenersGetEveryTouchOfTheEvent) {
    allAtOnce(addNode(0), "low");
    allAtOnce(addNode(1), "high");
    dispatcher->dispatchTouches(TouchPhase::Began, {{3, {0, 0}}, {4, {1, 1}}});
    // Touch 3 is still down but did not move, so the event carries only touch 4.
    dispatcher->dispatchTouch(TouchPhase::Moved, 4, {2, 2});
    dispatcher->dispatchTouch(TouchPhase::Moved, 99, {2, 2});  // never went down
    EXPECT_EQ(journal, (Journal{"high:began#3,4", "low:began#3,4", "high:moved#4", "low:moved#4"}));
}

TEST_F(EventDispatcherTest, TouchKnowsWhereItStartedAndWhereItWasBefore) {
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, engine::Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, engine::Event*) {
        // Overwritten on each move, so the check sees the values from the last one: now (50, 60),
        // before that (30, 40), and started at (10, 20).
        seen = {t->getLocation(), t->getPreviousLocation(), t->getStartLocation()};
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher->dispatchTouch(TouchPhase::Began, 0, {10, 20});
    dispatcher->dispatchTouch(TouchPhase::Moved, 0, {30, 40});
    dispatcher->dispatchTouch(TouchPhase::Moved, 0, {50, 60});
    EXPECT_EQ(seen, (std::vector<Vec2>{{50, 60}, {30, 40}, {10, 20}}));
    dispatcher->dispatchTouch(TouchPhase::Ended, 0, {50, 60});
    // A touch counts as active until its end has been dispatched.
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

// Pausing a node silences its own listener but not those of its children. The paused node was
// added after the hidden one at the same z, so it and its child are asked earlier; the node
// outside the scene is not asked at all.
TEST_F(EventDispatcherTest, InvisibleNodesStillHearButPausedAndOutsideNodesDoNot) {
    Node* hidden = addNode(0);
    hidden->setVisible(false);
    Node* paused = addNode(0);
    Node* childOfPaused = addNode(0, paused);
    Node* outside = Node::create();
    oneByOne(hidden, "hidden", false, false);
    oneByOne(paused, "paused", false, false);
    oneByOne(childOfPaused, "childOfPaused", false, false);
    oneByOne(outside, "outside", false, false);
    paused->pause();
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {0, 0});
    EXPECT_EQ(journal, (Journal{"childOfPaused:began#1", "hidden:began#1"}));

    journal.clear();
    paused->resume();
    // Touch 1 was not ended, so a new id is used to get another clean beginning.
    dispatcher->dispatchTouch(TouchPhase::Began, 2, {0, 0});
    EXPECT_EQ(journal, (Journal{"childOfPaused:began#2", "paused:began#2", "hidden:began#2"}));
}

// A listener may be attached before its node is in the scene. It stays registered but silent, so
// touch 1 is missed and touch 2 is heard.
TEST_F(EventDispatcherTest, ListenerRegisteredBeforeItsNodeEntersHearsOnceItIsIn) {
    Node* later = Node::create();
    oneByOne(later, "later", false, false);
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {0, 0});
    scene->addChild(later);
    dispatcher->dispatchTouch(TouchPhase::Began, 2, {0, 0});
    EXPECT_EQ(journal, (Journal{"later:began#2"}));
}

TEST_F(EventDispatcherTest, LeavingTheRunningSceneRemovesTheListeners) {
    Node* node = addNode(0);
    Node* child = addNode(0, node);
    oneByOne(node, "node", true, true);
    allAtOnce(child, "child");
    EXPECT_EQ(dispatcher->getListenerCount(), 2u);
    // Removal drops the parent's hold on the node, so the test keeps its own reference until the
    // node is back in the scene.
    node->retain();
    // Even without cleanup, leaving the running scene removes the listeners of the whole subtree,
    // here one on the node and one on its child.
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
    // Coming back does not restore the listeners; a node that returns has to register them again.
    scene->addChild(node);
    node->release();
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {0, 0});
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventDispatcherTest, DestroyedNodeTakesItsListenersAlong) {
    Node* node = Node::create();
    auto* l = oneByOne(node, "n", false, false);
    // Keeps the listener alive past its node, so that it can still be asked whether it is
    // registered.
    l->retain();
    // The node was not added to any parent, so only the pool holds it and draining destroys it.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
    l->release();
}

// Changes made in a callback act on the event in progress: the middle listener is removed before
// its turn and stays silent, while the bottom one is still reached.
TEST_F(EventDispatcherTest, ListenersMayComeAndGoInsideCallbacks) {
    Node* top = addNode(2);
    Node* middle = addNode(1);
    Node* bottom = addNode(0);
    EventListenerTouchOneByOne* middleListener = oneByOne(middle, "middle", false, false);
    oneByOne(bottom, "bottom", false, false);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&, l](Touch* t, engine::Event*) {
        note("top", "began", t);
        dispatcher->removeEventListener(middleListener);
        dispatcher->removeEventListener(l);
        oneByOne(top, "new", false, false);
        // The claim comes from a listener that has just removed itself, so the end of touch 1 has
        // nobody to go to and leaves no entry.
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, top);
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {0, 0});
    dispatcher->dispatchTouch(TouchPhase::Ended, 1, {0, 0});
    dispatcher->dispatchTouch(TouchPhase::Began, 2, {0, 0});
    // The new listener waits for the next event; the removed ones hear nothing more.
    EXPECT_EQ(journal, (Journal{"top:began#1", "bottom:began#1", "new:began#2", "bottom:began#2"}));
}

// The node takes its own listener away in the middle of the call and then claims the touch.
// Dispatch must carry on to the scene's listener, and the end must not reach the removed one.
TEST_F(EventDispatcherTest, NodeMayRemoveItselfWhileHandlingATouch) {
    Node* node = addNode(0);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [node](Touch*, engine::Event*) {
        node->removeFromParentAndCleanup(true);
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    oneByOne(scene, "scene", false, false);
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {0, 0});
    dispatcher->dispatchTouch(TouchPhase::Ended, 1, {0, 0});
    EXPECT_EQ(journal, (Journal{"scene:began#1"}));
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, CancelAllTouchesCancelsWhatIsDown) {
    oneByOne(addNode(1), "claimer", true, true);
    allAtOnce(scene, "all");
    dispatcher->dispatchTouch(TouchPhase::Began, 1, {0, 0});
    dispatcher->setEnabled(false);
    // Nobody could claim touch 2 while delivery was off, yet it still counts as down.
    dispatcher->dispatchTouch(TouchPhase::Began, 2, {0, 0});  // tracked, not delivered
    dispatcher->setEnabled(true);
    journal.clear();
    // Each touch is cancelled by the way it would have been delivered: touch 1 goes to its claimer
    // only, and the unclaimed touch 2 goes to the all-at-once listener, although that one did not
    // hear it begin.
    dispatcher->cancelAllTouches();
    EXPECT_EQ(journal, (Journal{"claimer:cancelled#1", "all:cancelled#2"}));
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
}

// A null node leaves the listener unregistered but still usable, so the next call succeeds. Adding
// it again changes nothing and the count stays at 1.
TEST_F(EventDispatcherTest, RegisteringTwiceOrWithoutANodeIsRefused) {
    auto* l = EventListenerTouchAllAtOnce::create();
    dispatcher->addEventListenerWithSceneGraphPriority(l, nullptr);
    EXPECT_FALSE(l->isRegistered());
    dispatcher->addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher->addEventListenerWithSceneGraphPriority(l, scene);
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

}  // namespace
