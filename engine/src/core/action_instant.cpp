// Instant actions: calls, show/hide, remove-self.
#include "engine/action_instant.h"

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

// Runs effects that take no time: the first step after a start calls update(1) and later steps do
// nothing. Starting clears done_, so an action can be run again. The subclasses put their effect
// in update, which does not look at done_, so calling it directly repeats the effect.
void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

// The elapsed time is ignored. done_ is set before update, so a callback that steps this action
// again does not run the effect twice.
void ActionInstant::step(float dt) {
    if (done_)
        return;
    done_ = true;
    update(1);
}

ActionInstant* ActionInstant::reverse() const {
    return clone();
}

// ---- calls ----

CallFunc* CallFunc::create(Ref* target, VoidHandler handler) {
    if (!target || !handler) {
        log("CallFunc::create: %s, nothing made", target ? "null handler" : "null target");
        return nullptr;
    }
    auto* a = new CallFunc();
    a->callee_ = target;
    a->handler_ = handler;
    return autoreleased(a);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    // Refused here because calling an empty std::function throws, which would otherwise happen
    // later, in the middle of a step.
    if (!function) {
        log("CallFunc::create: empty function, nothing made");
        return nullptr;
    }
    auto* a = new CallFunc();
    a->function_ = std::move(function);
    return autoreleased(a);
}

void CallFunc::update(float t) {
    // The callee and this action stay alive through the call even if it stops the action.
    RefPtr<CallFunc> self(this);
    RefPtr<Ref> callee = callee_;
    if (callee) {
        (callee.get()->*handler_)();
    } else if (function_) {
        function_();
    }
}

CallFunc* CallFunc::clone() const {
    // The clone calls the same callee, not a copy of it. A std::function is copied with its
    // captures, so captured pointers still lead to the same objects.
    return callee_ ? create(callee_.get(), handler_) : create(function_);
}

CallFuncN* CallFuncN::create(Ref* target, Handler handler) {
    if (!target || !handler) {
        log("CallFuncN::create: %s, nothing made", target ? "null handler" : "null target");
        return nullptr;
    }
    auto* a = new CallFuncN();
    a->callee_ = target;
    a->handler_ = handler;
    return autoreleased(a);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        log("CallFuncN::create: empty function, nothing made");
        return nullptr;
    }
    auto* a = new CallFuncN();
    a->function_ = std::move(function);
    return autoreleased(a);
}

void CallFuncN::update(float t) {
    RefPtr<CallFuncN> self(this);
    RefPtr<Ref> callee = callee_;
    // The node is held as well, so a handler may remove it and still use its argument until it
    // returns.
    RefPtr<Node> sender(target_);
    if (callee) {
        (callee.get()->*handler_)(sender.get());
    } else if (function_) {
        function_(sender.get());
    }
}

CallFuncN* CallFuncN::clone() const {
    return callee_ ? create(callee_.get(), handler_) : create(function_);
}

// ---- visibility and removal ----

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float t) {
    if (target_)
        target_->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
// The opposite is fixed: the visibility the node had before is not recorded, so reversing does not
// restore it.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float t) {
    if (target_)
        target_->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
// The removal can stop this action, so nothing of it is read after that call.
void RemoveSelf::update(float t) {
    if (target_)
        target_->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}

} // namespace eng
