// Actions: timed changes of a node (move, fade, ...) run by the context's action manager. An action is
// started on a target, stepped by the frame's dt, and stopped when done or removed. It keeps a plain
// pointer to its target: the action manager keeps the target alive while it runs the action.
#pragma once

#include "engine/ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy that can run on another target.
    virtual Action* clone() const = 0;
    // The action that undoes this one, or null (with a log line) where there is none.
    virtual Action* reverse() const;

    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is removed; it lets go of its target.
    virtual void stop();
    // Advances by dt seconds of elapsed time.
    virtual void step(float dt) {}
    // Applies progress t (0 at the start, 1 at the end; eases may overshoot).
    virtual void update(float t) {}
    virtual bool isDone() const { return true; }
    // Asks memory for what step() reads beyond the action itself: called a little ahead of the step in
    // the frame's pass, where thousands of targets would otherwise each wait on it.
    virtual void prefetchState() const {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float duration_ = 0;
};

// Slack for float sums of frame times: 0.1 s added ten times counts as a full second.
inline constexpr float kActionTimeEpsilon = 1e-5f;

} // namespace eng
