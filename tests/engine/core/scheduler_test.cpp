// The scheduler: interval counts at 60 fps, catch-up after late frames and its cap, delay and repeat,
// pause/resume, priorities, and unscheduling or releasing from inside a callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"

namespace eng {
namespace {

// Feeds schedulers hand-chosen frame lengths and counts how often callbacks run, so results do not
// depend on real time. This class is the usual target: tick() records the number of runs and the
// dt it was given, then calls an optional hook through which a test can change the schedule in
// mid-pass. Most tests own a local Scheduler. The last ones use a fixture around the director's
// shared one, with nodes that log their update order or release themselves during an update.
class Ticker : public Ref {
public:
    void tick(float dt) {
        ++runs;
        total += dt;
        last = dt;
        if (onTick)
            onTick(this);
    }
    void other(float) { ++otherRuns; }
    int runs = 0, otherRuns = 0;
    double total = 0;
    float last = 0;
    std::function<void(Ticker*)> onTick;
};

RefPtr<Ticker> makeTicker() {
    return makeRef<Ticker>();
}

void frames(Scheduler& s, int n, float dt) {
    for (int i = 0; i < n; ++i)
        s.update(dt);
}

TEST(Scheduler, TickOf50MsAt60FpsRuns20TimesASecond) {
    Scheduler s;
    auto t = makeTicker();
    // Three frames of 1/60 s make one interval of 0.05 s, so 60 frames give 20 runs and the later
    // 600 give 200 more.
    s.schedule(t.get(), handler(&Ticker::tick), 0.05f);
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        int before = t->runs;
        s.update(1.0f / 60);
        perFrame.push_back(t->runs - before);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{0, 0, 1, 0, 0, 1})) << "every third frame";
    frames(s, 54, 1.0f / 60);
    EXPECT_EQ(t->runs, 20);
    frames(s, 600, 1.0f / 60);
    EXPECT_EQ(t->runs, 220) << "no drift over ten more seconds";
    // The callback receives 0.05, not the 1/60 of the frame that happened to trigger it.
    EXPECT_FLOAT_EQ(t->last, 0.05f) << "each run is given its interval";
}

// A callback's phase read from one scheduler and set on another makes the second run on the same frames
// as the first from there on; a phase outside the interval, or for a callback not scheduled, is refused.
TEST(Scheduler, APhaseCarriedOverRunsOnTheSameFrames) {
    Scheduler a, b;
    auto ta = makeTicker(), tb = makeTicker();
    a.schedule(ta.get(), handler(&Ticker::tick), 0.05f);
    frames(a, 7, 1.0f / 60); // runs at frames 3 and 6, one frame past the last run
    b.schedule(tb.get(), handler(&Ticker::tick), 0.05f);
    EXPECT_EQ(b.getPhase(tb.get(), handler(&Ticker::tick)), 0.0);
    // Seven frames are two full intervals and one frame over, so the phase is about 1/60 s.
    const double phase = a.getPhase(ta.get(), handler(&Ticker::tick));
    EXPECT_GT(phase, 0.0);
    ASSERT_TRUE(b.setPhase(tb.get(), handler(&Ticker::tick), phase));
    for (int i = 0; i < 30; ++i) {
        const int before = ta->runs, beforeB = tb->runs;
        a.update(1.0f / 60);
        b.update(1.0f / 60);
        EXPECT_EQ(ta->runs - before, tb->runs - beforeB) << "frame " << i;
    }
    // Exact equality is meant: both entries started from the same phase and added the same steps.
    EXPECT_EQ(a.getPhase(ta.get(), handler(&Ticker::tick)), b.getPhase(tb.get(), handler(&Ticker::tick)));
    // The interval is 0.05, so 0.06 lies beyond it. The refusals return false, and reading the
    // phase of an unscheduled callback gives -1.
    EXPECT_FALSE(b.setPhase(tb.get(), handler(&Ticker::tick), 0.06));
    EXPECT_FALSE(b.setPhase(tb.get(), handler(&Ticker::tick), -0.01));
    EXPECT_FALSE(b.setPhase(tb.get(), handler(&Ticker::other), 0.01));
    EXPECT_EQ(b.getPhase(tb.get(), handler(&Ticker::other)), -1.0);
}

TEST(Scheduler, ALateFrameCatchesUpAndALongStallIsCapped) {
    Scheduler s;
    auto t = makeTicker();
    s.schedule(t.get(), handler(&Ticker::tick), 0.05f);
    // One update covering ten intervals calls the callback ten times.
    s.update(0.5f);
    EXPECT_EQ(t->runs, 10) << "a half-second hitch is caught up in full";

    t->runs = 0;
    // Ten seconds would be 200 runs at this interval, far more than the cap lets through.
    s.update(10);
    EXPECT_EQ(t->runs, s.getMaxCatchUp()) << "a stall runs at most the cap";
    t->runs = 0;
    frames(s, 60, 1.0f / 60);
    // A second of normal frames is due 20 runs. The margin of one either way allows for the phase
    // left by the stall; a carried backlog would show up as many more.
    EXPECT_GE(t->runs, 19);
    EXPECT_LE(t->runs, 21) << "the rest of the backlog was dropped, not carried";

    s.setMaxCatchUp(3);
    t->runs = 0;
    s.update(0.5f);
    EXPECT_EQ(t->runs, 3);
}

TEST(Scheduler, IntervalZeroRunsEveryFrameWithTheFramesDt) {
    Scheduler s;
    auto t = makeTicker();
    s.schedule(t.get(), handler(&Ticker::tick), 0);
    // With interval 0 the 0.5 s frame is still a single run that receives the whole dt, with no
    // catch-up.
    for (float dt : {0.01f, 0.5f, 0.02f}) {
        s.update(dt);
        EXPECT_FLOAT_EQ(t->last, dt);
    }
    EXPECT_EQ(t->runs, 3);
}

TEST(Scheduler, DelayAndRepeatCountRuns) {
    Scheduler s;
    auto t = makeTicker();
    // First run after 0.5 s, then two more 0.1 s apart, then none.
    s.schedule(t.get(), handler(&Ticker::tick), 0.1f, 2, 0.5f);
    // 29 frames are about 0.483 s, just short of the delay, and 31 are about 0.517 s. Twelve more
    // reach about 0.717 s, past the runs due at 0.6 and 0.7.
    frames(s, 29, 1.0f / 60);
    EXPECT_EQ(t->runs, 0);
    frames(s, 2, 1.0f / 60);
    EXPECT_EQ(t->runs, 1);
    frames(s, 12, 1.0f / 60);
    EXPECT_EQ(t->runs, 3);
    // After its last counted run the entry is gone, not merely idle.
    EXPECT_FALSE(s.isScheduled(t.get(), handler(&Ticker::tick)));
    frames(s, 60, 1.0f / 60);
    EXPECT_EQ(t->runs, 3);

    // scheduleOnce-style: interval 0, no repeat, a delay; a long frame still runs it once.
    auto once = makeTicker();
    s.schedule(once.get(), handler(&Ticker::tick), 0, 0, 0.2f);
    s.update(5);
    s.update(5);
    EXPECT_EQ(once->runs, 1);
}

TEST(Scheduler, PausedTargetsNeitherRunNorPileUpTime) {
    Scheduler s;
    auto t = makeTicker();
    s.schedule(t.get(), handler(&Ticker::tick), 0.05f);
    s.pauseTarget(t.get());
    EXPECT_TRUE(s.isTargetPaused(t.get()));
    // Two seconds while paused would be worth 40 runs if time piled up.
    frames(s, 120, 1.0f / 60);
    EXPECT_EQ(t->runs, 0);
    s.resumeTarget(t.get());
    s.update(1.0f / 60);
    EXPECT_EQ(t->runs, 0) << "resuming does not release a flood of runs";
    // Together with the single frame above this makes 60 frames since resuming, hence 20 runs.
    frames(s, 59, 1.0f / 60);
    EXPECT_EQ(t->runs, 20);

    auto born = makeTicker();
    s.schedule(born.get(), handler(&Ticker::tick), 0, Scheduler::kRepeatForever, 0, true);
    s.update(0.1f);
    EXPECT_EQ(born->runs, 0) << "scheduled paused";
}

TEST(Scheduler, UnschedulingInsideACallbackStopsAtOnce) {
    Scheduler s;
    auto t = makeTicker();
    auto victim = makeTicker();
    // The hook removes the victim on each run, which does nothing once it is gone, and on the
    // third run removes its own entry in the middle of the catch-up.
    t->onTick = [&](Ticker* self) {
        if (self->runs == 3)
            s.unschedule(self, handler(&Ticker::tick));
        s.unscheduleAllForTarget(victim.get());
    };
    s.schedule(t.get(), handler(&Ticker::tick), 0.05f);
    s.schedule(victim.get(), handler(&Ticker::tick), 0);
    s.update(0.5f); // would be ten runs of catch-up
    EXPECT_EQ(t->runs, 3);
    EXPECT_EQ(victim->runs, 0) << "removed earlier in the same pass: not called";

    // Rescheduling from the last run of a counted entry keeps it alive.
    auto again = makeTicker();
    again->onTick = [&](Ticker* self) {
        // A repeat count of 0 means one run. The first run schedules one more and the second does
        // not, so five frames give two runs.
        if (self->runs == 1)
            s.schedule(self, handler(&Ticker::tick), 0, 0);
    };
    s.schedule(again.get(), handler(&Ticker::tick), 0, 0);
    frames(s, 5, 0.1f);
    EXPECT_EQ(again->runs, 2);
}

TEST(Scheduler, ReschedulingChangesTheIntervalOnly) {
    Scheduler s;
    auto t = makeTicker();
    s.schedule(t.get(), handler(&Ticker::tick), 0.5f);
    // Scheduling the same callback again replaces its interval and adds no second entry: 0.35 s at
    // 0.1 gives three runs. other() is a different callback and so has an entry of its own.
    s.schedule(t.get(), handler(&Ticker::tick), 0.1f);
    s.schedule(t.get(), handler(&Ticker::other), 0);
    s.update(0.35f);
    EXPECT_EQ(t->runs, 3);
    EXPECT_EQ(t->otherRuns, 1);
    s.unscheduleAllForTarget(t.get());
    s.update(1);
    EXPECT_EQ(t->runs, 3);
    clearLogLines();
    s.schedule(nullptr, handler(&Ticker::tick), 0);
    EXPECT_TRUE(logContains("Scheduler::schedule"));
}

TEST(Scheduler, TimeScaleStretchesAndFreezesTime) {
    Scheduler s;
    auto t = makeTicker();
    s.schedule(t.get(), handler(&Ticker::tick), 0.05f);
    s.setTimeScale(2);
    // 30 frames are half a second, doubled to one second of scheduler time, which gives 20 runs.
    frames(s, 30, 1.0f / 60);
    EXPECT_EQ(t->runs, 20);
    s.setTimeScale(0);
    frames(s, 30, 1.0f / 60);
    EXPECT_EQ(t->runs, 20);
}

// ---- node updates (through the director's scheduler, which nodes use) ----

class Updater : public Node {
public:
    void update(float dt) override {
        if (log)
            log->push_back(getTag());
        if (onUpdate)
            onUpdate(this);
    }
    // Counts destroyed nodes, so a test can tell that a node was really freed and not just dropped
    // from the scheduler.
    ~Updater() override { ++destroyed; }
    std::vector<int>* log = nullptr;
    std::function<void(Updater*)> onUpdate;
    static inline int destroyed = 0;
};

// Resets the director before and after each test, because its scheduler is shared and entries left
// behind would run in the next test.
class SchedulerNodes : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        Updater::destroyed = 0;
    }
    void TearDown() override {
        Director::instance().reset();
        AutoreleasePool::instance().drain();
    }
    // Bound when the fixture is constructed, before SetUp() runs, so it relies on reset() keeping
    // the same Scheduler object.
    Scheduler& s = Director::instance().getScheduler();
};

TEST_F(SchedulerNodes, UpdatesRunByPriorityBeforeIntervalCallbacks) {
    std::vector<int> order;
    RefPtr<Updater> a = createNode<Updater>(), b = createNode<Updater>(), c = createNode<Updater>();
    for (auto [node, tag] : {std::pair{a.get(), 1}, {b.get(), 2}, {c.get(), 3}}) {
        node->setTag(tag);
        node->log = &order;
    }
    auto t = makeTicker();
    t->onTick = [&](Ticker*) { order.push_back(0); };
    s.schedule(t.get(), handler(&Ticker::tick), 0);
    // Lower priorities run first and equal ones in the order they were scheduled: b at -1, then a
    // and c at 5. The ticker was scheduled before them all but still runs last.
    s.scheduleUpdate(a.get(), 5, false);
    s.scheduleUpdate(b.get(), -1, false);
    s.scheduleUpdate(c.get(), 5, false);
    s.update(0.1f);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 0}));
    order.clear();
    s.scheduleUpdate(c.get(), -5, false); // a new priority moves it
    s.update(0.1f);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(SchedulerNodes, ANodeReleasedInsideItsOwnUpdateIsSafe) {
    RefPtr<Updater> keep = createNode<Updater>();
    RefPtr<Updater> next = createNode<Updater>();
    int nextRuns = 0;
    keep->onUpdate = [&](Updater*) {
        // This closure is stored inside the node that keep refers to, so without the scheduler's
        // hold the next statement would run from a destroyed function object.
        keep.reset(); // the last reference but the scheduler's hold during the call
        next.reset(); // and another node later in the same pass
    };
    next->onUpdate = [&](Updater*) { ++nextRuns; };
    keep->scheduleUpdate();
    next->scheduleUpdate();
    // These nodes were never entered into a running tree, so the test resumes them itself.
    s.resumeTarget(keep.get());
    s.resumeTarget(next.get());
    // Gives up the pool's references, which makes keep and next the test's last ones and lets the
    // resets in the hook really free the nodes.
    AutoreleasePool::instance().drain();
    s.update(0.1f);
    EXPECT_EQ(Updater::destroyed, 2);
    EXPECT_EQ(nextRuns, 0);
    // A second pass must find no entry that still points to either freed node.
    s.update(0.1f);
}

} // namespace
} // namespace eng
