// Counts every allocation of the program it is linked into (only the allocation benchmarks link it, so the
// timing benchmarks keep the plain allocator): operator new in all its forms and, below it, the C library's
// malloc family, so what SDL, the mixer or any C code allocates counts too. Allocations of one chosen size
// are counted apart: the size of a sprite tells how many sprites a frame made. Under the address sanitizer,
// which owns malloc, only operator new is counted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

struct AllocationCounts {
    uint64_t allocations = 0;   // blocks handed out: operator new, malloc, calloc, realloc, the aligned forms
    uint64_t frees = 0;         // blocks given back
    uint64_t watched = 0;       // allocations of exactly the watched size
    uint64_t watchedFrees = 0;  // blocks of the watched size given back by a sized delete (an object's own)

    int64_t live() const { return int64_t(allocations) - int64_t(frees); }
};

// Of the whole program, every thread.
AllocationCounts allocationCounts();
// Of the calling thread alone: what the frame loop did, not a picture decoder or the sound device's thread.
AllocationCounts threadAllocationCounts();
// Counts allocations of this many bytes in `watched` from now on (0: none).
void watchAllocationSize(size_t bytes);

// The calling thread's counts between construction and `counts()`, paused between pause() and resume()
// (book-keeping of the benchmark itself, like reading the scene).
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
