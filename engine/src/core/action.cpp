// The action base: a target while running, and the shared timed-action stepping.
#include "engine/action.h"

#include <algorithm>

#include "engine/action_interval.h"
#include "engine/log.h"

namespace eng {

// The null result has to be checked by the caller, as the composite actions do for their parts.
Action* Action::reverse() const {
    log("Action::reverse: this action has no reverse");
    return nullptr;
}

// stop() clears only `target_`, so `originalTarget_` still names the node afterwards.
void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction::reverse: this action has no reverse");
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const {
    log("ActionInterval::reverse: this action has no reverse");
    return nullptr;
}

void ActionInterval::initWithDuration(float seconds) {
    duration_ = std::max(0.0f, seconds);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    finished_ = false;
}

void ActionInterval::step(float dt) {
    if (finished_)
        return;
    // A negative dt counts as 0: time never runs backwards here.
    elapsed_ += std::max(0.0f, dt);
    // `elapsed_` keeps its overshoot, which RepeatForever carries into its next round. A duration
    // of 0 ends here on the first step, before the division below.
    if (elapsed_ + kActionTimeEpsilon >= duration_) {
        // Set before update(1), so isDone() is already true for code run by that last update.
        finished_ = true;
        update(1);
        return;
    }
    update(elapsed_ / duration_);
}

bool ActionInterval::isDone() const {
    return finished_;
}

} // namespace eng
