// Node: its running actions and scheduled callbacks, kept by the director's action manager and
// scheduler with the node as their target.
#include "engine/action.h"

#include "engine/action_manager.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include <cstddef>

namespace eng {

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // Set on first use so that nodes without actions skip the manager altogether, in the other
    // methods here and in the destructor.
    everRanActions_ = true;
    // On a node that is not running the action is added paused; onEnter later resumes it.
    Context::instance().getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (everRanActions_)
        Context::instance().getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    if (everRanActions_ && action)
        Context::instance().getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    if (everRanActions_)
        Context::instance().getActionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    // Without the flag there can be no match, so the manager is not asked.
    if (!everRanActions_)
        return nullptr;
    return Context::instance().getActionManager().getActionByTag(tag, this);
}
size_t Node::numberOfRunningActions() const {
    if (!everRanActions_)
        return 0;
    return Context::instance().getActionManager().numberOfRunningActionsInTarget(this);
}

// ---- scheduled callbacks ----

void Node::schedule(UpdateHandler handler, float interval, unsigned repeat, float delay) {
    everScheduled_ = true;
    // The last argument pauses the node as a target when it is not running, so callbacks scheduled
    // before it enters wait for onEnter.
    Context::instance().getScheduler().schedule(this, handler, interval, repeat, delay, !running_);
}
void Node::unschedule(UpdateHandler handler) {
    if (everScheduled_)
        Context::instance().getScheduler().unschedule(this, handler);
}
void Node::unscheduleAllSelectors() {
    if (everScheduled_)
        Context::instance().getScheduler().unscheduleAllForTarget(this);
}
void Node::scheduleUpdate() {
    everScheduled_ = true;
    // Node updates use priority 0, and the scheduler runs equal priorities in the order they were
    // scheduled.
    Context::instance().getScheduler().scheduleUpdate(this, 0, !running_);
}
void Node::unscheduleUpdate() {
    if (everScheduled_)
        Context::instance().getScheduler().unscheduleUpdate(this);
}
// Called by onExit. The pause covers every callback and action of this node but not its children,
// which pause themselves as the exit reaches them.
void Node::pauseSchedulerAndActions() {
    if (everScheduled_)
        Context::instance().getScheduler().pauseTarget(this);
    if (everRanActions_)
        Context::instance().getActionManager().pauseTarget(this);
}
// Lifts any pause on this node, including one set by hand before it entered, since onEnter calls
// this unconditionally.
void Node::resumeSchedulerAndActions() {
    if (everScheduled_)
        Context::instance().getScheduler().resumeTarget(this);
    if (everRanActions_)
        Context::instance().getActionManager().resumeTarget(this);
}

} // namespace eng
