// Interval callbacks on Ref targets. A callback with interval T runs once per T of elapsed time: a late
// frame runs it several times to catch up, capped so a long stall cannot spiral.
#pragma once

#include <cstdint>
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
    void scheduleUpdate(class Node* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;
    bool isScheduled(Ref* target, UpdateHandler handler) const;

    // The most runs one callback may make in one frame.
    void setMaxCatchUp(int runs) { maxCatchUp_ = runs; }
    int maxCatchUp() const { return maxCatchUp_; }
    // Multiplies every dt (0 freezes time).
    void setTimeScale(float scale) { timeScale_ = scale; }

    void update(float dt);

    Scheduler();
    ~Scheduler();

private:
    struct Entry;
    std::vector<Entry*> entries_;
    int maxCatchUp_ = 8;
    float timeScale_ = 1;
    bool updating_ = false;
};

}  // namespace eng
