// Composite actions: Sequence, Spawn, Repeat and RepeatForever. They are driven by progress alone
// (update(t)), so they also work inside eases and each other; parts that end inside one update still get
// their end value, and the time past a part's end goes to the next part.
#include <algorithm>
#include <cstddef>

#include "engine/action_interval.h"
#include "engine/log.h"
#include "engine/node.h"

namespace eng {

namespace {

// Checked before anything is allocated, since both create() functions read each part's duration
// without a null check.
bool hasNull(const std::vector<FiniteTimeAction*>& actions, const char* who) {
    if (std::find(actions.begin(), actions.end(), nullptr) == actions.end())
        return false;
    log("%s::create: a null action in the list, nothing made", who);
    return true;
}

// Rounds a part may restart within one frame, so a tiny inner action after a long stall cannot hang.
constexpr int kMaxRoundsPerStep = 10000;

} // namespace

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// `ends_` holds the running total of durations: parts of 1, 2 and 0.5 seconds give 1, 3 and 3.5,
// and the last one is the duration of the whole. An empty list is allowed; update() then does
// nothing.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (hasNull(actions, "Sequence"))
        return nullptr;
    auto* s = new Sequence();
    // Sized once: a sequence made per shot or per hit makes no allocation for growing them.
    s->parts_.reserve(actions.size());
    s->ends_.reserve(actions.size());
    float total = 0;
    for (FiniteTimeAction* a : actions) {
        s->parts_.emplace_back(a);
        total += a->getDuration();
        s->ends_.push_back(total);
    }
    s->initWithDuration(total);
    return autoreleased(s);
}

// No part starts here. Each is started by update() when its turn comes, so it begins from the
// state in which the parts before it left the target.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most the current part is running, as finishPart has stopped the earlier ones. This goes
    // before the base stop(), which clears the target.
    if (current_ < parts_.size() && currentStarted_)
        parts_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Gives a part its end value and stops it. A part passed over within one update was never started,
// so it is started first; one already running must not be, or it would take its start state
// afresh.
void Sequence::finishPart(size_t index) {
    FiniteTimeAction* part = parts_[index];
    if (!(index == current_ && currentStarted_))
        part->startWithTarget(target_);
    part->update(1);
    part->stop();
}

void Sequence::update(float t) {
    if (!target_ || parts_.empty())
        return;
    const size_t n = parts_.size();
    // The end is judged by t itself, so rounding in `time` cannot leave the last part unfinished.
    const bool end = t >= 1;
    const float time = t * duration_;
    auto startOf = [&](size_t i) { return i == 0 ? 0.0f : ends_[i - 1]; };

    // An ease that swings back (t decreasing) can land in a part that already ended: run it again.
    if (!end && current_ > 0) {
        // `k` becomes the first part that ends after `time`. With ends at 1, 3 and 3.5 and the
        // third part running, a time of 0.5 gives 0, so the third part is stopped and the first
        // starts again below.
        size_t k = 0;
        while (k < n && time + kActionTimeEpsilon >= ends_[k])
            ++k;
        if (k < current_) {
            if (current_ < n && currentStarted_)
                parts_[current_]->stop();
            current_ = k;
            currentStarted_ = false;
        }
    }
    // One long frame may end several parts. With ends at 1, 3 and 3.5, a jump to 3.2 finishes the
    // first two here, and the third then starts at (3.2 - 3) / 0.5 = 0.4.
    while (current_ < n && (end || time + kActionTimeEpsilon >= ends_[current_])) {
        finishPart(current_);
        ++current_;
        currentStarted_ = false;
    }
    if (end || current_ >= n)
        return;
    FiniteTimeAction* part = parts_[current_];
    if (!currentStarted_) {
        part->startWithTarget(target_);
        currentStarted_ = true;
    }
    float d = part->getDuration();
    part->update(d > 0 ? std::clamp((time - startOf(current_)) / d, 0.0f, 1.0f) : 1.0f);
}

// The parts are cloned too, because a part carries its own target and progress and cannot serve
// two sequences at once.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& p : parts_)
        copies.push_back(p->clone());
    return create(copies);
}

// Both the order and each part are reversed: A, B becomes reverse of B, reverse of A. One part
// without a reverse makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> back;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            log("Sequence::reverse: a part has no reverse");
            return nullptr;
        }
        back.push_back(r);
    }
    return create(back);
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// The parts run side by side, so the longest sets the duration: 1 and 3 seconds give 3, not 4.
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    if (hasNull(actions, "Spawn"))
        return nullptr;
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        s->parts_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    return autoreleased(s);
}

// All parts start together, and clearing `done_` lets the same spawn be run again.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_.assign(parts_.size(), false);
    for (auto& p : parts_)
        p->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < parts_.size(); ++i) {
        // Parts that ended were already stopped by update(). The size check covers a stop() before
        // the first start, when `done_` may still be empty.
        if (i < done_.size() && !done_[i])
            parts_[i]->stop();
    }
    // Marking everything done keeps a second stop() from stopping the parts again, and makes an
    // update() still in its loop skip the rest.
    done_.assign(parts_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_)
        return;
    // Progress is turned back into seconds, since each part has its own length. With parts of 1
    // and 3 seconds, t = 0.5 is 1.5 seconds: the first gets its end value, the second gets 0.5.
    const float time = t * duration_;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (done_[i])
            continue;
        FiniteTimeAction* part = parts_[i];
        float d = part->getDuration();
        if (t >= 1 || time + kActionTimeEpsilon >= d) {
            // Marked before the part's last update, so if that update stops this spawn, stop()
            // passes over the part and leaves it to the call below.
            done_[i] = true;
            part->update(1);
            part->stop();
        } else {
            part->update(time / d);
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& p : parts_)
        copies.push_back(p->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> back;
    for (const auto& p : parts_) {
        FiniteTimeAction* r = p->reverse();
        if (!r) {
            log("Spawn::reverse: a part has no reverse");
            return nullptr;
        }
        back.push_back(r);
    }
    return create(back);
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // A count of 0 is refused like a null action, so update() can rely on an inner action and at
    // least one round.
    if (!action || times == 0) {
        log("Repeat::create: %s, nothing made", action ? "a repeat count of 0" : "null action");
        return nullptr;
    }
    auto* r = new Repeat();
    r->inner_ = action;
    r->times_ = times;
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    return autoreleased(r);
}

// The inner action is left alone here; update() starts it for each round, so every round begins
// from the target's state at that moment.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    // Between rounds the inner action is already stopped, so it is stopped here only if a round is
    // under way.
    if (innerRunning_)
        inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_)
        return;
    const bool end = t >= 1;
    const float time = t * duration_;
    const float d = inner_->getDuration();
    // Ends every round that `time` has passed. With 4 rounds of 0.5 seconds, t = 0.6 is 1.2
    // seconds: two rounds end here and the third gets (1.2 - 1) / 0.5 = 0.4. The check against
    // `times_` also bounds the loop when the inner action has no length.
    while (completed_ < times_ &&
           (end || time + kActionTimeEpsilon >= d * static_cast<float>(completed_ + 1))) {
        if (!innerRunning_)
            inner_->startWithTarget(target_);
        inner_->update(1);
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
    }
    if (end || completed_ >= times_)
        return;
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    inner_->update(std::clamp((time - d * static_cast<float>(completed_)) / d, 0.0f, 1.0f));
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    // No log line of its own: a null from the inner reverse() is simply passed on.
    return r ? create(r, times_) : nullptr;
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: null action, nothing made");
        return nullptr;
    }
    auto* r = new RepeatForever();
    r->inner_ = action;
    return autoreleased(r);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// Driven by seconds, not by progress like the composites above, as something endless has no
// fraction to report. The inner action keeps the time.
void RepeatForever::step(float dt) {
    if (!target_)
        return;
    inner_->step(dt);
    // `target_` is tested again each round because the inner action's update may have stopped this
    // one.
    for (int round = 0; inner_->isDone() && target_ && round < kMaxRoundsPerStep; ++round) {
        // Read before the restart, which sets the elapsed time to 0. With a 1-second action at 0.9
        // and a dt of 0.3, 0.2 is left over and the new round is stepped by that much, so the loop
        // does not drift.
        float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A round of no length runs once per frame; otherwise the time past the end starts the next one.
        if (inner_->getDuration() <= 0 || over <= 0)
            break;
        inner_->step(over);
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

// Only the inner action is reversed; if it has no reverse, the result is null.
RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

} // namespace eng
