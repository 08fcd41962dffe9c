/*
 * Checks that a RingBuffer keeps its values in order however they lie in its block, through
 * growth, clearing and writing in place. slide prepares the states by pushing 1, 2, 3 and so on
 * and popping the oldest, which moves the start through the block. The contents are read back both
 * by iterator and by index, since either could go wrong at the wrap on its own.
 */
#include "Game/Layers/RingBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> contents(const RingBuffer<int>& ring) {
    std::vector<int> out;
    for (int v : ring)
        out.push_back(v);
    return out;
}

std::vector<int> byIndex(const RingBuffer<int>& ring) {
    std::vector<int> out;
    for (size_t i = 0; i < ring.size(); ++i)
        out.push_back(ring[i]);
    return out;
}

// Pushes `pushes` values (1, 2, ...) and takes one from the front after each once it holds `kept`.
RingBuffer<int> slide(size_t room, int pushes, size_t kept) {
    RingBuffer<int> ring;
    ring.reserve(room);
    for (int v = 1; v <= pushes; ++v) {
        ring.push_back(v);
        if (ring.size() > kept)
            ring.pop_front();
    }
    return ring;
}

TEST(RingBuffer, KeepsTheNewestInOrderAcrossTheWrap) {
    struct Case {
        const char* what;
        size_t room;
        int pushes;
        size_t kept;
        std::vector<int> expected;
        size_t capacity;
    };
    // Keeping 3 values takes room for 4, because the new one goes in before the oldest leaves;
    // that is why 103 pushes still end at a capacity of 4.
    const Case cases[] = {
        {"not yet full", 4, 3, 4, {1, 2, 3}, 4},
        {"exactly full", 4, 4, 4, {1, 2, 3, 4}, 4},
        {"wrapped many times", 4, 103, 3, {101, 102, 103}, 4},
        {"pushed past its room: doubles, still in order", 4, 6, 10, {1, 2, 3, 4, 5, 6}, 8},
        {"never reserved: makes its own room", 0, 20, 5, {16, 17, 18, 19, 20}, 16},
    };
    for (const Case& c : cases) {
        const RingBuffer<int> ring = slide(c.room, c.pushes, c.kept);
        EXPECT_EQ(contents(ring), c.expected) << c.what;
        EXPECT_EQ(byIndex(ring), c.expected) << c.what;
        EXPECT_EQ(ring.front(), c.expected.front()) << c.what;
        EXPECT_EQ(ring.back(), c.expected.back()) << c.what;
        EXPECT_EQ(ring.capacity(), c.capacity) << c.what;
    }
}

TEST(RingBuffer, GrowingAfterAWrapKeepsTheOrder) {
    RingBuffer<int> ring = slide(4, 6, 3);  // holds 4 5 6, starting mid-block
    ring.push_back(7);
    ring.push_back(8);  // full at 4: doubles
    EXPECT_EQ(contents(ring), (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(ring.capacity(), 8u);
}

TEST(RingBuffer, ClearEmptiesButKeepsTheRoom) {
    RingBuffer<int> ring = slide(8, 20, 5);
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.begin(), ring.end());
    EXPECT_EQ(ring.capacity(), 8u);
    ring.push_back(42);
    EXPECT_EQ(contents(ring), std::vector<int>{42});
    // Reserving less than it has never shrinks it.
    ring.reserve(2);
    EXPECT_EQ(ring.capacity(), 8u);
}

TEST(RingBuffer, WritesThroughIndexAndIterator) {
    RingBuffer<int> ring = slide(4, 5, 3);  // 3 4 5
    // Five pushes through room for 4 leave 3 4 5 lying across the wrap. This makes them 30 4 5,
    // and adding 1 to each gives 31 5 6.
    ring[0] = 30;
    for (int& v : ring)
        v += 1;
    EXPECT_EQ(contents(ring), (std::vector<int>{31, 5, 6}));
}

}  // namespace
