// RAII handle that keeps one reference: retains when bound, releases when rebound or destroyed.
#pragma once

#include <utility>

#include "engine/ref.h"

namespace eng {

template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    } // NOLINT: implicit on purpose, like a raw pointer
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {} // NOLINT
    ~RefPtr() { reset(); }

    // Takes over the reference a fresh `new` holds, without retaining again.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }

    RefPtr& operator=(T* p) {
        if (p != p_) {
            if (p)
                p->retain();
            T* old = std::exchange(p_, p);
            if (old)
                old->release();
        }
        return *this;
    }
    RefPtr& operator=(const RefPtr& o) { return *this = o.p_; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(p_, std::exchange(o.p_, nullptr));
            if (old)
                old->release();
        }
        return *this;
    }

    void reset() {
        T* old = std::exchange(p_, nullptr);
        if (old)
            old->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; } // NOLINT: reads like the raw pointer it holds

private:
    T* p_ = nullptr;
};

// A new T held by the returned pointer alone (no autorelease).
template <typename T, typename... Args> RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace eng
