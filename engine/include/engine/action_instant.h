// Actions that happen at one moment: calls, show/hide and removing the node. Inside a Sequence they run
// exactly once, when the sequence's time reaches them.
#pragma once

#include <functional>

#include "engine/action.h"
#include "engine/handler.h"
#include "engine/ref_ptr.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // The first step performs the action (update(1)); it is then done.
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

private:
    bool done_ = false;
};

// Calls a target's member function, or a function object. The target is kept alive by the action.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, VoidHandler handler);
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;

private:
    RefPtr<Ref> callee_;
    VoidHandler handler_ = nullptr;
    std::function<void()> function_;
};

// Like CallFunc, with the node running the action as the sender.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Ref* target, Handler handler);
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* clone() const override;

private:
    RefPtr<Ref> callee_;
    Handler handler_ = nullptr;
    std::function<void(Node*)> function_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Removes the node from its parent with cleanup (its actions and callbacks stop).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float t) override;
    RemoveSelf* clone() const override;
};

} // namespace eng
