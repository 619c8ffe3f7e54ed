// An owning array of reference-counted objects: it retains what it holds and releases what it drops.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/ref.h"

namespace eng {

template <typename T> class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& o) : items_(o.items_) { retainAll(); }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            RefVector copy(o);
            swap(copy);
        }
        return *this;
    }
    RefVector(RefVector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    RefVector& operator=(RefVector&& o) noexcept {
        if (this != &o) {
            clear();
            items_ = std::move(o.items_);
            o.items_.clear();
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* item) {
        item->retain();
        items_.push_back(item);
    }
    void insert(size_t index, T* item) {
        item->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    }
    void erase(size_t index) {
        T* item = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        item->release();
    }
    // Removes the first occurrence; false when absent.
    bool eraseObject(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return false;
        items_.erase(it);
        item->release();
        return true;
    }
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old) {
            if (item)
                item->release();
        }
    }
    // For owners that remove often and keep track of places themselves: releases the element at `index`
    // and leaves a null in its place, so nothing moves; `removeVacated` closes the holes in one pass,
    // `moved(item, newIndex)` hearing of each element that changes place. Until then the owner must not
    // hand the vector out.
    void vacate(size_t index) {
        T* item = items_[index];
        items_[index] = nullptr;
        item->release();
    }
    template <typename Moved> void removeVacated(Moved moved) {
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i])
                continue;
            if (kept != i) {
                items_[kept] = items_[i];
                moved(items_[kept], kept);
            }
            ++kept;
        }
        items_.resize(kept);
    }
    bool contains(const T* item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }
    long indexOf(const T* item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }
    void swap(RefVector& o) noexcept { items_.swap(o.items_); }

    T* at(size_t index) const { return items_.at(index); }
    T* operator[](size_t index) const { return items_[index]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    size_t size() const { return items_.size(); }
    void reserve(size_t n) { items_.reserve(n); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T*>& raw() const { return items_; }
    // For reordering in place only (the same elements, so the counts stay right).
    std::vector<T*>& raw() { return items_; }

private:
    void retainAll() {
        for (T* item : items_) {
            if (item)
                item->retain();
        }
    }
    std::vector<T*> items_;
};

} // namespace eng
