// The scheduler: per-frame update entries by priority, then interval callbacks that catch up on late
// frames up to a cap. Removal is deferred while a pass runs so the pass can walk a plain snapshot.
#include "engine/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

namespace eng {

namespace {
// Slack for float frame times: three frames of 1/60 s make one 0.05 s tick.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// One record serves both lists: update entries use node and priority, timers use handler and the
// time fields. Entries live behind unique_ptr, so raw pointers in a pass's snapshot survive
// insertions into the lists. The target is not owned; a node unschedules itself in its destructor.
struct Scheduler::Entry {
    Ref* target = nullptr;
    Node* node = nullptr; // update entries only
    UpdateHandler handler = nullptr;
    int priority = 0;
    double interval = 0;
    double elapsed = 0;
    double delay = 0;
    bool delayDone = true;
    bool forever = true;
    unsigned runsLeft = 0;
    // Marks an entry as dead while a pass may still point at it. Lookups skip such entries, so the
    // same handler can be scheduled anew before the purge.
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::findTimer(const Ref* target, UpdateHandler handler) const {
    for (const auto& e : timers_) {
        if (!e->removed && e->target == target && e->handler == handler)
            return e.get();
    }
    return nullptr;
}

Scheduler::Entry* Scheduler::findUpdate(const Ref* target) const {
    for (const auto& e : updates_) {
        if (!e->removed && e->target == target)
            return e.get();
    }
    return nullptr;
}

void Scheduler::schedule(Ref* target, UpdateHandler handler, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target || !handler) {
        log("Scheduler::schedule: %s, nothing scheduled", target ? "null handler" : "null target");
        return;
    }
    // Written as a negated comparison so that NaN is caught along with negative values.
    if (!(interval >= 0) || !std::isfinite(interval)) {
        log("Scheduler::schedule: interval %g is not usable, running every frame", interval);
        interval = 0;
    }
    // Pausing applies to the target as a whole, so this also holds back its other entries. Passing
    // false does not lift an existing pause.
    if (paused)
        paused_.insert(target);
    // Scheduling the same handler again changes only the interval; elapsed time, delay and
    // remaining runs stay as they were.
    if (Entry* existing = findTimer(target, handler)) {
        existing->interval = interval;
        return;
    }
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->handler = handler;
    e->interval = interval;
    // A negative, NaN or infinite delay counts as none.
    e->delay = delay > 0 && std::isfinite(delay) ? delay : 0;
    e->delayDone = e->delay <= 0;
    e->forever = repeat == kRepeatForever;
    // The repeat count excludes the first run: 0 means one run and 2 means three. The forever
    // value is kept away from the addition.
    e->runsLeft = e->forever ? 0 : repeat + 1;
    timers_.push_back(std::move(e));
}

void Scheduler::unschedule(Ref* target, UpdateHandler handler) {
    if (Entry* e = findTimer(target, handler))
        remove(e);
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target) {
        log("Scheduler::scheduleUpdate: null target, nothing scheduled");
        return;
    }
    if (paused)
        paused_.insert(target);
    if (Entry* existing = findUpdate(target)) {
        // The same priority leaves the entry and its place alone; a different one replaces it with
        // a new entry.
        if (existing->priority == priority)
            return;
        remove(existing);
    }
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->node = target;
    e->priority = priority;
    // Inserting after all equal priorities keeps scheduling order among them: a new 0 in the list
    // 0, 0, 5 goes to index 2. The position is looked up after the removal above, which may shift
    // the list.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const std::unique_ptr<Entry>& x) { return p < x->priority; });
    updates_.insert(at, std::move(e));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (Entry* e = findUpdate(target))
        remove(e);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target)
        return;
    bool any = false;
    for (auto* list : {&updates_, &timers_}) {
        for (auto& e : *list) {
            if (e->target == target && !e->removed) {
                e->removed = true;
                any = true;
            }
        }
    }
    // The set is keyed by address, so a mark left behind would pause a later object created at the
    // same place.
    paused_.erase(target);
    if (any)
        purge();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_}) {
        for (auto& e : *list)
            e->removed = true;
    }
    paused_.clear();
    purge();
}

void Scheduler::pauseTarget(Ref* target) {
    if (target)
        paused_.insert(target);
}

void Scheduler::resumeTarget(Ref* target) {
    paused_.erase(target);
}

bool Scheduler::isTargetPaused(Ref* target) const {
    return paused_.count(target) != 0;
}

bool Scheduler::isScheduled(Ref* target, UpdateHandler handler) const {
    return findTimer(target, handler) != nullptr;
}

// Returns the time counted toward the next run, or toward the initial delay while that lasts, and
// -1 when the handler is not scheduled.
double Scheduler::getPhase(const Ref* target, UpdateHandler handler) const {
    const Entry* e = findTimer(target, handler);
    return e && !e->removed ? e->elapsed : -1;
}

bool Scheduler::setPhase(Ref* target, UpdateHandler handler, double elapsed) {
    Entry* e = findTimer(target, handler);
    // The phase must lie within 0 and the interval, both included; a phase equal to the interval
    // makes the timer due on the next pass.
    if (!e || e->removed || !std::isfinite(elapsed) || elapsed < 0 || elapsed > e->interval)
        return false;
    e->elapsed = elapsed;
    // Setting a phase also ends any initial delay still pending.
    e->delayDone = true;
    return true;
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::remove(Entry* entry) {
    entry->removed = true;
    purge();
}

void Scheduler::purge() {
    // During a pass the entries stay in place, only flagged; update purges them once it is done.
    if (updating_)
        return;
    auto gone = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    std::erase_if(updates_, gone);
    std::erase_if(timers_, gone);
}

// One run of a callback: the last run of a counted entry is taken off before the call, so the callback
// may schedule the same handler again.
void Scheduler::fire(Entry* entry, float dt) {
    if (!entry->forever && --entry->runsLeft == 0)
        entry->removed = true;
    // The callback may drop the last reference to its target, which has to live until the call
    // returns.
    RefPtr<Ref> keep(entry->target);
    (entry->target->*entry->handler)(dt);
}

void Scheduler::runTimer(Entry* e, float dt) {
    e->elapsed += dt;
    int runs = 0;
    if (!e->delayDone) {
        // The slack is added to the elapsed time, so a frame sum that falls just short of the
        // delay still counts.
        if (e->elapsed + kTimeEpsilon < e->delay)
            return;
        e->elapsed -= e->delay;
        e->delayDone = true;
        // Once the delay is over the first run comes at once, not an interval later: with a delay
        // of 0.5 and a frame of 0.6, it fires and 0.1 carries over.
        if (e->interval > 0) {
            // The first run counts toward this frame's catch-up.
            fire(e, static_cast<float>(e->interval));
            runs = 1;
        }
    }
    if (e->interval <= 0) {
        // A timer without an interval runs once per frame with the real frame time, so nothing
        // accumulates.
        e->elapsed = 0;
        fire(e, dt);
        return;
    }
    // With an interval of 0.25, a frame of 0.8 runs three times and leaves 0.05; with a cap of 2
    // the remaining 0.30 is cut to 0.05. The conditions are checked again after each run because
    // the callback may unschedule or pause its target.
    while (e->elapsed + kTimeEpsilon >= e->interval && !e->removed && !paused_.count(e->target)) {
        if (runs >= maxCatchUp_) {
            // Drop the backlog but keep the phase within the interval.
            e->elapsed = std::fmod(e->elapsed, e->interval);
            break;
        }
        e->elapsed -= e->interval;
        fire(e, static_cast<float>(e->interval));
        ++runs;
    }
}

void Scheduler::update(float dt) {
    if (updating_) {
        log("Scheduler::update: called during its own pass, ignored");
        return;
    }
    if (!std::isfinite(dt) || dt < 0) {
        log("Scheduler::update: frame time %g is not usable, skipped", dt);
        return;
    }
    dt *= timeScale_;
    // A time scale of zero stops everything here, including timers that run every frame.
    if (dt <= 0)
        return;
    updating_ = true;
    // Entries added during the walk are not in the snapshot, so a new update entry first runs on
    // the next frame.
    std::vector<Entry*> snapshot;
    snapshot.reserve(updates_.size());
    for (const auto& e : updates_)
        snapshot.push_back(e.get());
    for (Entry* e : snapshot) {
        if (e->removed || paused_.count(e->target))
            continue;
        RefPtr<Node> keep(e->node);
        e->node->update(dt);
    }
    snapshot.clear();
    // Taken after the updates have run, so a timer scheduled by one of them already counts this
    // frame.
    for (const auto& e : timers_)
        snapshot.push_back(e.get());
    for (Entry* e : snapshot) {
        if (e->removed || paused_.count(e->target))
            continue;
        runTimer(e, dt);
    }
    updating_ = false;
    purge();
}

} // namespace eng
