// Reference counting: an object starts with one reference; autorelease() hands that reference to the pool,
// which gives it up when the frame ends. A parent node retains its children.
#pragma once

#include <atomic>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();  // deletes the object when the count reaches zero
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // Objects alive now, of every kind: what a long run watches for leaks.
    static long getLiveCount() { return liveCount_.load(std::memory_order_relaxed); }

protected:
    Ref() { liveCount_.fetch_add(1, std::memory_order_relaxed); }

private:
    unsigned refCount_ = 1;
    static inline std::atomic<long> liveCount_{0};
};

// Holds one reference for every autorelease() until drain(), which the main loop calls at the end of a frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    void drain();
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> releasing_;  // the batch being released, kept for its capacity
    bool draining_ = false;
};

// The two-phase creation every create() follows: allocate, initialise, autorelease; nothing on failure.
template <class T, class Init>
T* createAutoreleased(T* object, Init&& init) {
    if (object && std::forward<Init>(init)(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
