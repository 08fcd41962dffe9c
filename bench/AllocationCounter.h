// Counts every operator new and delete of the program it is linked into (only the allocation benchmarks link
// it, so the timing benchmarks keep the plain allocator). Allocations of one chosen size are counted apart:
// the size of a sprite tells how many sprites a frame made.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

struct AllocationCounts {
    uint64_t news = 0;     // calls of operator new, of any form
    uint64_t deletes = 0;  // calls of operator delete on a live pointer
    uint64_t watched = 0;  // news of exactly the watched size

    int64_t live() const { return int64_t(news) - int64_t(deletes); }
};

AllocationCounts allocationCounts();
// Counts news of this many bytes in `watched` from now on (0: none).
void watchAllocationSize(size_t bytes);

// The counts between construction and `counts()`, paused between pause() and resume() (book-keeping of the
// benchmark itself, like reading the scene).
class AllocationWindow {
public:
    AllocationWindow();
    void pause();
    void resume();
    AllocationCounts counts() const;

private:
    AllocationCounts start_;
    AllocationCounts pausedAt_;
    AllocationCounts excluded_;
    bool paused_ = false;
};

}  // namespace bench
