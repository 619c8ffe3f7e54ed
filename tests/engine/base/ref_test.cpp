// Reference counts, RefPtr and RefVector ownership, and the autorelease pool's drain.
#include <gtest/gtest.h>

#include "engine/autorelease_pool.h"
#include "engine/ref.h"
#include "engine/ref_ptr.h"
#include "engine/ref_vector.h"

namespace eng {
namespace {

// Checks ownership by counting destructor calls: a Probe adds one to the caller's counter as it
// dies, so a test can tell when the last reference went. The pool is one shared instance holding a
// reference to what autoreleased() gives it, and a drain lets those references go.
class Probe : public Ref {
public:
    explicit Probe(int* destroyed = nullptr, Probe* autoreleaseOnDestroy = nullptr)
        : destroyed_(destroyed), chained_(autoreleaseOnDestroy) {}
    ~Probe() override {
        if (destroyed_)
            ++*destroyed_;
        // Hands the chained probe to the pool from inside a destructor, which is how a test gets
        // an autorelease in the middle of a drain.
        if (chained_)
            chained_->autorelease();
    }

private:
    int* destroyed_;
    Probe* chained_;
};

TEST(RefCounting, HandlesAndVectorsKeepWhatTheyHold) {
    AutoreleasePool::instance().drain();
    int destroyed = 0;
    Probe* p = autoreleased(new Probe(&destroyed));
    RefPtr<Probe> handle(p);
    RefVector<Probe> list;
    list.pushBack(p);
    // One reference each for the pool, the handle and the list; the drain below takes the pool's
    // and leaves two.
    EXPECT_EQ(p->referenceCount(), 3u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(destroyed, 0);
    handle.reset();
    EXPECT_EQ(destroyed, 0);
    RefVector<Probe> copy = list; // copies keep their own reference
    list.clear();
    EXPECT_EQ(destroyed, 0);
    copy.eraseObject(p);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounting, RebindingAHandleToItsOwnObjectKeepsIt) {
    int destroyed = 0;
    RefPtr<Probe> handle(autoreleased(new Probe(&destroyed)));
    AutoreleasePool::instance().drain();
    // The handle holds the sole reference here, so releasing the old pointer before retaining the
    // new one would destroy the probe.
    handle = handle.get();
    RefPtr<Probe> other = handle;
    handle = std::move(other);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(handle->referenceCount(), 1u);
}

TEST(AutoreleasePool, ObjectsAutoreleasedDuringADrainWaitForTheNextOne) {
    AutoreleasePool::instance().drain();
    int destroyed = 0;
    auto* second = new Probe(&destroyed);
    autoreleased(new Probe(&destroyed, second));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(destroyed, 1);
    // The first probe died in that drain and queued this one, which must still be alive.
    EXPECT_TRUE(AutoreleasePool::instance().contains(second));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefCounting, AdoptAndMakeRefTakeTheFreshReferenceWithoutAnother) {
    AutoreleasePool::instance().drain();
    int destroyed = 0;
    {
        RefPtr<Probe> adopted = RefPtr<Probe>::adopt(new Probe(&destroyed));
        EXPECT_EQ(adopted->referenceCount(), 1u);
        RefPtr<Probe> made = makeRef<Probe>(&destroyed);
        EXPECT_EQ(made->referenceCount(), 1u);
        EXPECT_FALSE(AutoreleasePool::instance().contains(made.get()));
        RefPtr<Probe> copy = made;
        EXPECT_EQ(made->referenceCount(), 2u);
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(RefPtr<Probe>::adopt(nullptr));
}

} // namespace
} // namespace eng
