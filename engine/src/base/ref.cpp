// Reference counting and the per-frame autorelease pool.
#include "engine/ref.h"

#include <algorithm>
#include <cassert>

#include "engine/autorelease_pool.h"

namespace eng {
namespace {
int64_t g_liveObjects = 0;
}

Ref::Ref() {
    ++g_liveObjects;
}
Ref::~Ref() {
    --g_liveObjects;
}

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

int64_t Ref::liveObjects() {
    return g_liveObjects;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects still waiting at exit stay reachable, and no release runs during static
    // destruction, when the director and caches they may call may already be gone.
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; those wait for the next drain.
    // The two lists trade places, so neither is freed and grown again each frame.
    std::vector<Ref*> batch = std::move(draining_);
    draining_.clear();
    batch.swap(objects_);
    for (Ref* object : batch)
        object->release();
    batch.clear();
    if (batch.capacity() > draining_.capacity()) // a drain inside a destructor may have left one
        draining_ = std::move(batch);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace eng
