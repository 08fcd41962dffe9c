#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

namespace {

std::atomic<uint64_t> g_news{0};
std::atomic<uint64_t> g_deletes{0};
std::atomic<uint64_t> g_watched{0};
std::atomic<size_t> g_watchedSize{0};

void* allocate(size_t size, size_t alignment) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (size == g_watchedSize.load(std::memory_order_relaxed))
        g_watched.fetch_add(1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else if (posix_memalign(&p, alignment, size) != 0) {
        p = nullptr;
    }
    return p;
}

void release(void* p) {
    if (!p)
        return;
    g_deletes.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

void* allocateOrThrow(size_t size, size_t alignment) {
    void* p = allocate(size, alignment);
    if (!p)
        throw std::bad_alloc();
    return p;
}

AllocationCounts minus(const AllocationCounts& a, const AllocationCounts& b) {
    AllocationCounts d;
    d.news = a.news - b.news;
    d.deletes = a.deletes - b.deletes;
    d.watched = a.watched - b.watched;
    return d;
}

AllocationCounts plus(const AllocationCounts& a, const AllocationCounts& b) {
    AllocationCounts s;
    s.news = a.news + b.news;
    s.deletes = a.deletes + b.deletes;
    s.watched = a.watched + b.watched;
    return s;
}

}  // namespace

AllocationCounts allocationCounts() {
    AllocationCounts c;
    c.news = g_news.load(std::memory_order_relaxed);
    c.deletes = g_deletes.load(std::memory_order_relaxed);
    c.watched = g_watched.load(std::memory_order_relaxed);
    return c;
}

void watchAllocationSize(size_t bytes) {
    g_watchedSize.store(bytes, std::memory_order_relaxed);
}

AllocationWindow::AllocationWindow() : start_(allocationCounts()) {}

void AllocationWindow::pause() {
    if (paused_)
        return;
    pausedAt_ = allocationCounts();
    paused_ = true;
}

void AllocationWindow::resume() {
    if (!paused_)
        return;
    excluded_ = plus(excluded_, minus(allocationCounts(), pausedAt_));
    paused_ = false;
}

AllocationCounts AllocationWindow::counts() const {
    const AllocationCounts end = paused_ ? pausedAt_ : allocationCounts();
    return minus(minus(end, start_), excluded_);
}

}  // namespace bench

// The replaceable allocation functions, all of them, so nothing slips past the count.
void* operator new(size_t size) {
    return bench::allocateOrThrow(size, 0);
}
void* operator new[](size_t size) {
    return bench::allocateOrThrow(size, 0);
}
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
void operator delete(void* p, size_t) noexcept {
    bench::release(p);
}
void operator delete[](void* p, size_t) noexcept {
    bench::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    bench::release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bench::release(p);
}
