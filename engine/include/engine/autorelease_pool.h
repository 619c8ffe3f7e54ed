// The per-frame autorelease pool: objects handed to it are released once, when it drains (the end of the
// frame, after input, callbacks, actions and drawing).
#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    // Releases every object added so far; objects autoreleased during the drain go to the next one.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_; // empty between drains; keeps its room for the next one
};

} // namespace eng
