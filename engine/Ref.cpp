#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() {
    liveCount_.fetch_sub(1, std::memory_order_relaxed);
}

void Ref::retain() {
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // A release that drains again (a destructor running a frame, say) leaves its objects for the next drain.
    if (draining_ || objects_.empty())
        return;
    // Releasing may autorelease more objects; those wait for the next drain. The two vectors trade places
    // and keep their capacity, so a warm frame loop allocates nothing here.
    releasing_.swap(objects_);
    draining_ = true;
    for (Ref* object : releasing_)
        object->release();
    draining_ = false;
    releasing_.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
