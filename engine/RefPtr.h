// RefPtr<T>: one reference to a Ref-counted object, held for as long as the RefPtr lives. A member that keeps
// an object alive is a RefPtr instead of a raw pointer with a retain() here and a release() there.
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a reference of its own: the caller's (or the autorelease pool's) stays with the caller.
    RefPtr(T* object) : object_(object) {
        if (object_)
            object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    // Takes over the reference the caller holds, as for an object just made with new: nothing is retained.
    static RefPtr adopt(T* object) {
        RefPtr held;
        held.object_ = object;
        return held;
    }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefPtr() {
        if (object_)
            object_->release();
    }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old)
                old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    // Holds `object` instead; the new one is retained before the old one is let go, so resetting to the
    // object already held keeps it alive.
    void reset(T* object = nullptr) {
        if (object)
            object->retain();
        T* old = std::exchange(object_, object);
        if (old)
            old->release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }

private:
    T* object_ = nullptr;
};

}  // namespace engine
