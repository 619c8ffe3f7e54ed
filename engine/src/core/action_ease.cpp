// Eases: the inner action sees the reshaped progress.
#include "engine/action_ease.h"

#include <cmath>
#include <numbers>

#include "engine/log.h"

namespace eng {

// Bends the progress of an interval action: each ease holds an inner action and feeds it a curved
// version of its own progress. The create methods store the inner action and end in wrap, which
// copies its duration; startWithTarget and stop pass on to it, and update hands it the result of
// ease. That result can exceed 1, so the inner action must cope with overshoot.
float easeBounceOut(float t) {
    // Four parabolas of falling height, the last one touching 1 at t = 1.
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        // Shifting t puts the low point of this bounce at zero; the constant added below is its
        // height. The pieces meet at 1: t = 1 / 2.75 gives 0.25 + 0.75.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float easeBackOut(float t) {
    // The standard overshoot of about 10%.
    constexpr float s = 1.70158f;
    // Counted back from the end: t = 0 gives 0, and t = 0.5 already gives about 1.088 before
    // settling at 1.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

namespace {
template <typename T> T* wrap(T* ease, ActionInterval* action, const char* who) {
    if (!action) {
        log("%s::create: null action, nothing made", who);
        ease->release();
        return nullptr;
    }
    ease->setDuration(action->getDuration());
    return autoreleased(ease);
}
} // namespace

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The end is passed as exactly 1, so rounding in a curve cannot leave the inner action short
    // of its goal.
    inner_->update(t >= 1 ? 1.0f : ease(t));
}

// ---- power eases ----

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* e = new EaseIn();
    e->rate_ = rate;
    if (action)
        e->inner_ = action;
    return wrap(e, action, "EaseIn");
}
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}
EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}
ActionEase* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The rate goes over unchanged because EaseOut takes the reciprocal itself. An inner action
    // without a reverse, such as MoveTo, yields null.
    return r ? static_cast<ActionEase*>(EaseOut::create(r, rate_)) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* e = new EaseOut();
    e->rate_ = rate;
    if (action)
        e->inner_ = action;
    return wrap(e, action, "EaseOut");
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1 / rate_);
}
EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}
ActionEase* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseIn::create(r, rate_)) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    auto* e = new EaseInOut();
    e->rate_ = rate;
    if (action)
        e->inner_ = action;
    return wrap(e, action, "EaseInOut");
}
float EaseInOut::ease(float t) const {
    // Each half gets its own power curve: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
    // 0.875.
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, rate_);
    return 1 - 0.5f * std::pow(2 - t, rate_);
}
EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}
// The curve is symmetric about its middle, so the same type and rate serve backwards.
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, rate_) : nullptr;
}

// ---- shaped eases ----

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    auto* e = new EaseSineOut();
    if (action)
        e->inner_ = action;
    return wrap(e, action, "EaseSineOut");
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * std::numbers::pi_v<float> / 2);
}
EaseSineOut* EaseSineOut::clone() const {
    return create(inner_->clone());
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    auto* e = new EaseBounceOut();
    if (action)
        e->inner_ = action;
    return wrap(e, action, "EaseBounceOut");
}
float EaseBounceOut::ease(float t) const {
    return easeBounceOut(t);
}
EaseBounceOut* EaseBounceOut::clone() const {
    return create(inner_->clone());
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    auto* e = new EaseBackOut();
    if (action)
        e->inner_ = action;
    return wrap(e, action, "EaseBackOut");
}
float EaseBackOut::ease(float t) const {
    return easeBackOut(t);
}
EaseBackOut* EaseBackOut::clone() const {
    return create(inner_->clone());
}

} // namespace eng
