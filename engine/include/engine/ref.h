// Intrusive reference counting for scene objects.
// create() functions hand back an object owned by the current autorelease pool: it lives until the end of
// the frame unless someone retains it (a parent, a RefPtr, a RefVector).
#pragma once

#include <cstdint>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Destroys the object when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool, released when the pool drains.
    Ref* autorelease();
    uint32_t referenceCount() const { return refCount_; }

    // Objects alive right now (created and not yet destroyed); tests use it to find leaks.
    static int64_t liveObjects();

protected:
    Ref();
    virtual ~Ref();

private:
    uint32_t refCount_ = 1;
};

// Autoreleases and returns the same pointer with its own type.
template <typename T> T* autoreleased(T* object) {
    if (object)
        object->autorelease();
    return object;
}

} // namespace eng
