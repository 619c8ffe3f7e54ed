// Timed property changes: move, scale, fade, rotate, jump, and the plain delay.
#include <cmath>

#include "engine/action_interval.h"
#include "engine/log.h"
#include "engine/node.h"

namespace eng {

namespace {
// Changes node properties over time from a progress value. The create methods store the goal and
// finish here, where a negative duration becomes 0. startWithTarget reads the node's current value
// as the start, and must run before update, which sets the property to start plus a share of the
// difference. The relative move and jump also follow what others do to the position meanwhile,
// while the absolute ones override it.
template <typename T> T* made(T* action, float duration) {
    action->setDuration(duration < 0 ? 0 : duration);
    return autoreleased(action);
}
} // namespace

// ---- move ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->delta_ = delta;
    return made(a, duration);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_)
        return;
    // What moved the node since the last step shifts the start; left alone, the start stays as it was
    // (the difference is exactly zero), so a lone move lands on start + delta to the bit.
    start_ += target_->getPosition() - previous_;
    // From x = 100 with a delta of 50, t = 0.5 sets 125. If something else then pushes the node to
    // 135, the start becomes 110 and the move ends at 160, so several moves on one node add up.
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}
// Only the settings are copied; the start is read afresh when the clone starts.
MoveBy* MoveBy::clone() const {
    return MoveBy::create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->end_ = position;
    return made(a, duration);
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Must follow the base call, which fills start_. The difference is taken at each start, so a
    // rerun from another place still heads for end_.
    delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    // Written from start_ alone, so a push from elsewhere is overwritten at the next update.
    if (target_)
        target_->setPosition(start_ + delta_ * t);
}
MoveTo* MoveTo::clone() const {
    return MoveTo::create(duration_, end_);
}
// Callers must expect null here, as the reverse methods of the power eases do.
MoveTo* MoveTo::reverse() const {
    log("MoveTo::reverse: an absolute move has no reverse");
    return nullptr;
}

// ---- scale ----

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->endX_ = sx;
    a->endY_ = sy;
    return made(a, duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}
ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(duration_, endX_, endY_);
}

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    auto* a = new ScaleBy();
    a->endX_ = fx;
    a->endY_ = fy;
    return made(a, duration);
}
// endX_ and endY_ hold factors here, not final scales, so the differences are worked out
// separately from ScaleTo: a scale of 2 with factor 3 gives a difference of 4 and ends at 6.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}
ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(duration_, endX_, endY_);
}
ScaleBy* ScaleBy::reverse() const {
    // The reverse uses reciprocals, 4 becoming 0.25, and a zero factor has none.
    if (endX_ == 0 || endY_ == 0) {
        log("ScaleBy::reverse: a scale by zero cannot be undone");
        return nullptr;
    }
    return ScaleBy::create(duration_, 1 / endX_, 1 / endY_);
}

// ---- fade ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->to_ = opacity;
    return made(a, duration);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_)
        return;
    float value = std::round(from_ + (static_cast<float>(to_) - from_) * t);
    // Clamped before the cast because an overshooting ease can push the value past 255, and
    // converting a float that does not fit in uint8_t is undefined.
    target_->setOpacity(static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, value))));
}
FadeTo* FadeTo::clone() const {
    return FadeTo::create(duration_, to_);
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->to_ = 255;
    return made(a, duration);
}
FadeIn* FadeIn::clone() const {
    return FadeIn::create(duration_);
}
// Fades to 0, not to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->to_ = 0;
    return made(a, duration);
}
FadeOut* FadeOut::clone() const {
    return FadeOut::create(duration_);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// ---- rotate ----

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->delta_ = degrees;
    return made(a, duration);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    // Unlike MoveBy, this ignores outside changes: of two rotations running on one node, the later
    // update wins.
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const {
    return RotateBy::create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
    return RotateBy::create(duration_, -delta_);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->end_ = degrees;
    return made(a, duration);
}
void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Start and end in [0, 360), then the difference in (-180, 180]: the short way round.
    start_ = std::fmod(start_, 360.0f);
    // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 here.
    if (start_ < 0)
        start_ += 360;
    float end = std::fmod(end_, 360.0f);
    if (end < 0)
        end += 360;
    // Both angles are below 360, so one correction is enough. From 350 to 10 the difference is
    // -340, which becomes 20, and the node ends at 370, the same direction as 10. A difference of
    // -180 becomes 180, so half turns always go the positive way.
    delta_ = end - start_;
    if (delta_ > 180)
        delta_ -= 360;
    if (delta_ <= -180)
        delta_ += 360;
}
RotateTo* RotateTo::clone() const {
    return RotateTo::create(duration_, end_);
}
RotateTo* RotateTo::reverse() const {
    log("RotateTo::reverse: an absolute rotation has no reverse");
    return nullptr;
}

// ---- jump ----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->delta_ = delta;
    a->height_ = height;
    if (jumps < 1)
        log("JumpBy: %d jumps is not a count, making one", jumps);
    a->jumps_ = jumps < 1 ? 1 : jumps;
    return made(a, duration);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}
// Each hop is a parabola that peaks at height_ halfway. With 2 jumps and height 50, t = 0.25 gives
// half a hop and a lift of 50, and t = 0.5 is back on the line.
Vec2 JumpBy::hopAt(float t) const {
    float hops = t * static_cast<float>(jumps_);
    // Past the end the lift stays 0; otherwise an overshooting ease would begin another hop.
    float frac = t >= 1 ? 0 : hops - std::floor(hops);
    float lift = height_ * 4 * frac * (1 - frac);
    return Vec2(delta_.x * t, delta_.y * t + lift);
}
void JumpBy::update(float t) {
    if (!target_)
        return;
    // previous_ includes the lift, so the hop itself is not mistaken for an outside move.
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + hopAt(t);
    target_->setPosition(previous_);
}
JumpBy* JumpBy::clone() const {
    return JumpBy::create(duration_, delta_, height_, jumps_);
}
JumpBy* JumpBy::reverse() const {
    // Only the path is negated; the height keeps its sign, so the way back hops to the same side.
    return JumpBy::create(duration_, -delta_, height_, jumps_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    a->end_ = position;
    a->height_ = height;
    a->jumps_ = jumps < 1 ? 1 : jumps;
    if (jumps < 1)
        log("JumpTo: %d jumps is not a count, making one", jumps);
    return made(a, duration);
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // hopAt reads delta_, so this must be set before the first update.
    delta_ = end_ - start_;
}
void JumpTo::update(float t) {
    if (target_)
        target_->setPosition(start_ + hopAt(t));
}
JumpTo* JumpTo::clone() const {
    return JumpTo::create(duration_, end_, height_, jumps_);
}
JumpTo* JumpTo::reverse() const {
    log("JumpTo::reverse: an absolute jump has no reverse");
    return nullptr;
}

// ---- delay ----

DelayTime* DelayTime::create(float duration) {
    return made(new DelayTime(), duration);
}
DelayTime* DelayTime::clone() const {
    return DelayTime::create(duration_);
}
// Waiting is the same in both directions, so a reversed sequence keeps its pause.
DelayTime* DelayTime::reverse() const {
    return DelayTime::create(duration_);
}

} // namespace eng
