// Node: its running actions and scheduled callbacks, kept by the director's action manager and
// scheduler with the node as their target.
#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"

namespace eng {

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    everRanActions_ = true;
    Director::instance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (everRanActions_)
        Director::instance().getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    if (everRanActions_ && action)
        Director::instance().getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    if (everRanActions_)
        Director::instance().getActionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    if (!everRanActions_)
        return nullptr;
    return Director::instance().getActionManager().getActionByTag(tag, this);
}
size_t Node::numberOfRunningActions() const {
    if (!everRanActions_)
        return 0;
    return Director::instance().getActionManager().numberOfRunningActionsInTarget(this);
}

// ---- scheduled callbacks ----

void Node::schedule(UpdateHandler handler, float interval, unsigned repeat, float delay) {
    everScheduled_ = true;
    Director::instance().getScheduler().schedule(this, handler, interval, repeat, delay, !running_);
}
void Node::unschedule(UpdateHandler handler) {
    if (everScheduled_)
        Director::instance().getScheduler().unschedule(this, handler);
}
void Node::unscheduleAllSelectors() {
    if (everScheduled_)
        Director::instance().getScheduler().unscheduleAllForTarget(this);
}
void Node::scheduleUpdate() {
    everScheduled_ = true;
    Director::instance().getScheduler().scheduleUpdate(this, 0, !running_);
}
void Node::unscheduleUpdate() {
    if (everScheduled_)
        Director::instance().getScheduler().unscheduleUpdate(this);
}
void Node::pauseSchedulerAndActions() {
    if (everScheduled_)
        Director::instance().getScheduler().pauseTarget(this);
    if (everRanActions_)
        Director::instance().getActionManager().pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    if (everScheduled_)
        Director::instance().getScheduler().resumeTarget(this);
    if (everRanActions_)
        Director::instance().getActionManager().resumeTarget(this);
}

} // namespace eng
