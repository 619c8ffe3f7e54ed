// Eases: wrap a timed action and reshape its progress. Every ease maps 0 to 0 and 1 to 1; bounce and back
// shapes may leave [0, 1] on the way.
#pragma once

#include "engine/action_interval.h"
#include "engine/ref_ptr.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The eased progress for t.
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> inner_;
};

// t^rate, its mirror, and the two joined at the middle.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;

private:
    float rate_ = 2;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;

private:
    float rate_ = 2;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

private:
    float rate_ = 2;
};

// sin(t * pi / 2).
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseSineOut* clone() const override;
};

// A ball dropped on the end value: three shrinking bounces.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBounceOut* clone() const override;
};

// Overshoots the end value a little and settles back.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
};

// The shapes, for tests and for code that eases by hand.
float easeBounceOut(float t);
float easeBackOut(float t);

} // namespace eng
