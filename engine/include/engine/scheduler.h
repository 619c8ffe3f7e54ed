// Interval callbacks on Ref targets. A callback with interval T runs once per T of elapsed time: a late
// frame runs it several times to catch up, capped so a long stall cannot spiral.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/handler.h"

namespace eng {

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    // repeat = runs after the first one (kRepeatForever for no end); delay before the first run.
    // Scheduling the same target + handler again only changes its interval.
    void schedule(Ref* target, UpdateHandler handler, float interval, unsigned repeat = kRepeatForever,
                  float delay = 0, bool paused = false);
    void unschedule(Ref* target, UpdateHandler handler);
    // A target's update(dt) every frame, in priority order (lower first) before interval callbacks.
    // Scheduling it again changes the priority.
    void scheduleUpdate(class Node* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    // A paused target keeps its entries without running them (also ones scheduled while paused).
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;
    bool isScheduled(Ref* target, UpdateHandler handler) const;
    bool isUpdateScheduled(Ref* target) const;
    // An interval callback's time since its last run (its phase within the interval), exactly as kept;
    // -1 when it is not scheduled. Setting it back (a saved game picks up where it stood) puts the next
    // run where it would have come; false when it is not scheduled or the value is not in [0, interval].
    double getPhase(const Ref* target, UpdateHandler handler) const;
    bool setPhase(Ref* target, UpdateHandler handler, double elapsed);

    // The most runs one callback may make in one frame; the rest of a longer backlog is dropped (the
    // phase within the interval is kept) so a stall cannot make the next frames ever longer. The default
    // catches up a whole half-second hitch at the battle's 0.05 s tick, with a little room.
    static constexpr int kDefaultMaxCatchUp = 12;
    void setMaxCatchUp(int runs) { maxCatchUp_ = runs < 1 ? 1 : runs; }
    int getMaxCatchUp() const { return maxCatchUp_; }
    // Multiplies every dt (0 freezes time: nothing runs).
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float getTimeScale() const { return timeScale_; }

    // Runs the update(dt) entries, then the interval callbacks, from a snapshot: an entry removed during
    // the pass is not called again, one added first runs in the next frame. Each target is kept alive
    // during its call. Targets that are not nodes must unschedule themselves before they go.
    void update(float dt);

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

private:
    struct Entry;
    Entry* findTimer(const Ref* target, UpdateHandler handler) const;
    Entry* findUpdate(const Ref* target) const;
    void remove(Entry* entry);
    void purge();
    void runTimer(Entry* entry, float dt);
    void fire(Entry* entry, float dt);

    std::vector<std::unique_ptr<Entry>> updates_; // by priority, then scheduling order
    std::vector<std::unique_ptr<Entry>> timers_;  // in scheduling order
    std::unordered_set<const Ref*> paused_;
    int maxCatchUp_ = kDefaultMaxCatchUp;
    float timeScale_ = 1;
    bool updating_ = false;
};

} // namespace eng
