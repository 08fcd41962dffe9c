// RefPtr: holds exactly one reference while it lives, through copies, moves and resets.
#include "engine/RefPtr.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/Node.h"
#include "engine/Touch.h"

namespace {

using engine::Node;
using engine::RefPtr;

// A node the test holds a reference of its own to, beside the autorelease pool's.
struct Owned {
    Node* node = Node::create();
    Owned() { node->retain(); }
};

// Drains the autorelease pool after each case, as the end of a frame would.
class RefPtrTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

}  // namespace

TEST_F(RefPtrTest, HoldsOneReferenceForItsLifetime) {
    Owned o;
    const unsigned base = o.node->getReferenceCount();
    {
        RefPtr<Node> held(o.node);
        EXPECT_EQ(o.node->getReferenceCount(), base + 1);
        EXPECT_EQ(held.get(), o.node);
        EXPECT_TRUE(held);
    }
    EXPECT_EQ(o.node->getReferenceCount(), base);
    o.node->release();
}

TEST_F(RefPtrTest, CopiesAddAReferenceAndMovesHandTheirsOver) {
    Owned o;
    const unsigned base = o.node->getReferenceCount();
    RefPtr<Node> first(o.node);
    RefPtr<Node> copy = first;
    EXPECT_EQ(o.node->getReferenceCount(), base + 2);
    RefPtr<Node> moved = std::move(copy);
    EXPECT_EQ(o.node->getReferenceCount(), base + 2);
    EXPECT_EQ(copy.get(), nullptr);
    moved = std::move(first);
    EXPECT_EQ(o.node->getReferenceCount(), base + 1);
    moved = nullptr;
    EXPECT_EQ(o.node->getReferenceCount(), base);
    o.node->release();
}

TEST_F(RefPtrTest, ResettingToTheObjectItHoldsKeepsItAlive) {
    Node* node = Node::create();
    node->retain();  // ours, handed to the RefPtr below
    RefPtr<Node> held(node);
    node->release();
    ASSERT_EQ(node->getReferenceCount(), 2u);  // the RefPtr's and the autorelease pool's
    held.reset(node);
    held = held;
    EXPECT_EQ(node->getReferenceCount(), 2u);
    EXPECT_EQ(held.get(), node);
}

TEST_F(RefPtrTest, AdoptingTakesOverTheReferenceOfANewObject) {
    const long live = engine::Ref::getLiveCount();
    {
        RefPtr<engine::Touch> held = RefPtr<engine::Touch>::adopt(new engine::Touch(1, engine::Vec2()));
        EXPECT_EQ(held->getReferenceCount(), 1u);
        RefPtr<engine::Touch> copy = held;
        EXPECT_EQ(held->getReferenceCount(), 2u);
    }
    EXPECT_EQ(engine::Ref::getLiveCount(), live);
}

TEST_F(RefPtrTest, AnEmptyOneHoldsNothing) {
    RefPtr<Node> empty;
    EXPECT_FALSE(empty);
    empty.reset();
    RefPtr<Node> other = empty;
    EXPECT_EQ(other.get(), nullptr);
}
