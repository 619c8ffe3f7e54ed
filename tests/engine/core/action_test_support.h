// Shared pieces of the action tests: a node that is only kept by the test, and an action that records
// every progress value it is given.
#pragma once

#include <vector>

#include "engine/action_interval.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

namespace eng::test {

// Records update(t) calls; counts the ends (update(1)) and starts.
class Probe : public ActionInterval {
public:
    static Probe* create(float duration) {
        auto* p = new Probe();
        p->setDuration(duration);
        return autoreleased(p);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void update(float t) override {
        seen.push_back(t);
        if (t == 1)
            ++ends;
    }
    Probe* clone() const override { return create(duration_); }

    std::vector<float> seen;
    int starts = 0, ends = 0;
};

// Starts the action on the node the way the action manager does, then steps it by dt `frames` times.
inline void stepFrames(Action* action, int frames, float dt) {
    for (int i = 0; i < frames && !action->isDone(); ++i)
        action->step(dt);
}

} // namespace eng::test
