/*
 * Counts heap allocations and frees by replacing the global operator new and delete and, where
 * QUILLORA_COUNT_MALLOC is 1, the C malloc family too. Each entry point updates process-wide
 * atomics and this thread's own counts, then passes the request to an allocator that is not
 * counted again. Blocks of one chosen size are also tallied separately. AllocationWindow subtracts
 * snapshots of the thread's counts to measure a stretch of code, leaving out the time it was
 * paused.
 */
#include "bench/AllocationCounter.h"

#include <malloc.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer puts its own malloc in place, so here only operator new and delete are counted.
#define QUILLORA_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORA_COUNT_MALLOC 0
#endif
#endif
#ifndef QUILLORA_COUNT_MALLOC
#define QUILLORA_COUNT_MALLOC 1
#endif

#if QUILLORA_COUNT_MALLOC
// The C library's own allocator, under the names it keeps for programs that replace malloc.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
}
#endif

namespace bench {

namespace {

// Relaxed order is enough: these are plain tallies, and no other data is published through them.
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_frees{0};
std::atomic<uint64_t> g_watched{0};
std::atomic<uint64_t> g_watchedFrees{0};
std::atomic<size_t> g_watchedSize{0};
// The same, of this thread alone (the executable's own thread-locals never allocate, so malloc may use them).
thread_local AllocationCounts t_counts;

void countAllocation(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_counts.allocations;
    // The match is on the exact size requested: while 48 is watched, a request for 56 bytes does
    // not count.
    if (size == g_watchedSize.load(std::memory_order_relaxed)) {
        g_watched.fetch_add(1, std::memory_order_relaxed);
        ++t_counts.watched;
    }
}

// Without a size there is no telling whether the block was a watched one, so watchedFrees stays as
// it is. It therefore covers sized deletes only.
void countFree() {
    g_frees.fetch_add(1, std::memory_order_relaxed);
    ++t_counts.frees;
}

// A block given back with its size (a sized delete, as an object's own destructor does).
void countFree(size_t size) {
    countFree();
    if (size == g_watchedSize.load(std::memory_order_relaxed)) {
        g_watchedFrees.fetch_add(1, std::memory_order_relaxed);
        ++t_counts.watchedFrees;
    }
}

#if QUILLORA_COUNT_MALLOC
// Goes straight to the C library's names: calling malloc here would count each operator new twice.
void* rawAllocate(size_t size, size_t alignment) {
    // malloc already aligns for max_align_t, so only stricter requests need the aligned call. An
    // alignment of 0, passed by the plain forms of new, lands here too.
    if (alignment <= alignof(std::max_align_t))
        return __libc_malloc(size);
    return __libc_memalign(alignment, size);
}
void rawFree(void* p) {
    __libc_free(p);
}
#else
void* rawAllocate(size_t size, size_t alignment) {
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}
void rawFree(void* p) {
    std::free(p);
}
#endif

void* allocate(size_t size, size_t alignment) {
    countAllocation(size);
    // operator new must return a real pointer even for zero bytes, so one byte is asked for; the
    // count above has already seen the original size.
    return rawAllocate(size == 0 ? 1 : size, alignment);
}

void release(void* p) {
    // Deleting null is allowed and gives nothing back, so it is not counted.
    if (!p)
        return;
    countFree();
    rawFree(p);
}

void release(void* p, size_t size) {
    if (!p)
        return;
    countFree(size);
    rawFree(p);
}

void* allocateOrThrow(size_t size, size_t alignment) {
    void* p = allocate(size, alignment);
    if (!p)
        throw std::bad_alloc();
    return p;
}

AllocationCounts minus(const AllocationCounts& a, const AllocationCounts& b) {
    AllocationCounts d;
    d.allocations = a.allocations - b.allocations;
    d.frees = a.frees - b.frees;
    d.watched = a.watched - b.watched;
    d.watchedFrees = a.watchedFrees - b.watchedFrees;
    return d;
}

AllocationCounts plus(const AllocationCounts& a, const AllocationCounts& b) {
    AllocationCounts s;
    s.allocations = a.allocations + b.allocations;
    s.frees = a.frees + b.frees;
    s.watched = a.watched + b.watched;
    s.watchedFrees = a.watchedFrees + b.watchedFrees;
    return s;
}

}  // namespace

// The four loads are separate, so while other threads allocate, the figures may come from slightly
// different moments.
AllocationCounts allocationCounts() {
    AllocationCounts c;
    c.allocations = g_allocations.load(std::memory_order_relaxed);
    c.frees = g_frees.load(std::memory_order_relaxed);
    c.watched = g_watched.load(std::memory_order_relaxed);
    c.watchedFrees = g_watchedFrees.load(std::memory_order_relaxed);
    return c;
}

// Takes effect for later calls and clears nothing: compare counts taken after the size was set.
void watchAllocationSize(size_t bytes) {
    g_watchedSize.store(bytes, std::memory_order_relaxed);
}

AllocationCounts threadAllocationCounts() {
    return t_counts;
}

// The snapshots belong to the calling thread, so a window has to be paused, resumed and read on
// the thread that made it.
AllocationWindow::AllocationWindow() : start_(threadAllocationCounts()) {}

void AllocationWindow::pause() {
    // A second pause keeps the first one's moment. Pauses do not nest: one resume() ends them.
    if (paused_)
        return;
    pausedAt_ = threadAllocationCounts();
    paused_ = true;
}

void AllocationWindow::resume() {
    if (!paused_)
        return;
    excluded_ = plus(excluded_, minus(threadAllocationCounts(), pausedAt_));
    paused_ = false;
}

AllocationCounts AllocationWindow::counts() const {
    // With 100 allocations at the start, a pause at 110, a resume at 115 and 130 now, the result
    // is 130 - 100 - 5 = 25. Read during the pause, it would be 110 - 100 = 10.
    const AllocationCounts end = paused_ ? pausedAt_ : threadAllocationCounts();
    return minus(minus(end, start_), excluded_);
}

}  // namespace bench

#if QUILLORA_COUNT_MALLOC
// The malloc family, replaced as the C library allows: each counts and hands over to the library's own.
extern "C" {

void* malloc(size_t size) noexcept {
    bench::countAllocation(size);
    return __libc_malloc(size);
}

void free(void* p) noexcept {
    if (!p)
        return;
    bench::countFree();
    __libc_free(p);
}

void* calloc(size_t count, size_t size) noexcept {
    bench::countAllocation(count * size);
    return __libc_calloc(count, size);
}

// A block resized is one given back and one handed out, so the live count stays right.
void* realloc(void* p, size_t size) noexcept {
    if (!p) {
        bench::countAllocation(size);
        return __libc_realloc(nullptr, size);
    }
    // The C library frees the block here and returns null, so this is a free with no allocation to
    // match.
    if (size == 0) {
        bench::countFree();
        return __libc_realloc(p, 0);
    }
    void* moved = __libc_realloc(p, size);
    // On failure the old block is still alive and still the caller's, so neither count moves.
    if (moved) {
        bench::countFree();
        bench::countAllocation(size);
    }
    return moved;
}

void* reallocarray(void* p, size_t count, size_t size) noexcept {
    // Dividing avoids the overflow being tested for. With 64-bit sizes, 2^33 items of 2^31 bytes
    // would wrap to 0, but 2^33 exceeds the quotient 2^33 - 1 and is refused.
    if (size != 0 && count > size_t(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, count * size);
}

// The other aligned functions of this family come through here, so each of their requests is
// counted once.
void* memalign(size_t alignment, size_t size) noexcept {
    bench::countAllocation(size);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    // A power of two shares no bit with the number below it: 32 & 31 is 0, while 24 & 23 is 16 and
    // is refused. Errors are returned, and *out is left untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t size) noexcept {
    return memalign(4096, size);
}

void* pvalloc(size_t size) noexcept {
    // Rounds up to whole 4096-byte steps: 5000 becomes 8192 and 4096 stays. The rounded size is
    // the one counted.
    return memalign(4096, (size + 4095) & ~size_t(4095));
}

}  // extern "C"
#endif

// The replaceable allocation functions, all of them, so nothing slips past the count.
void* operator new(size_t size) {
    return bench::allocateOrThrow(size, 0);
}
void* operator new[](size_t size) {
    return bench::allocateOrThrow(size, 0);
}
// The nothrow forms skip allocateOrThrow, so a failure reaches the caller as null.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return bench::allocate(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return bench::allocate(size, 0);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return bench::allocateOrThrow(size, size_t(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return bench::allocateOrThrow(size, size_t(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::allocate(size, size_t(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench::allocate(size, size_t(alignment));
}

void operator delete(void* p) noexcept {
    bench::release(p);
}
void operator delete[](void* p) noexcept {
    bench::release(p);
}
// The sized forms pass the size on, which lets a watched block be recognised when it is freed.
void operator delete(void* p, size_t size) noexcept {
    bench::release(p, size);
}
void operator delete[](void* p, size_t size) noexcept {
    bench::release(p, size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    bench::release(p);
}
// The alignment is not needed to free: the same call takes back plain and aligned blocks.
void operator delete(void* p, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete(void* p, size_t size, std::align_val_t) noexcept {
    bench::release(p, size);
}
void operator delete[](void* p, size_t size, std::align_val_t) noexcept {
    bench::release(p, size);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::release(p);
}
