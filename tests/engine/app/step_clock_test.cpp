// The window's clock of fixed steps: whole steps out of real time with the phase carried over, no step
// lost to rounding over a long run, late time dropped with one log line per late stretch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/step_clock.h"

namespace eng {
namespace {

constexpr double kStep = 1.0 / 60;

TEST(StepClock, WholeStepsComeOutAndThePhaseCarriesOver) {
    struct Case {
        const char* name;
        double elapsedInSteps;
        long due; // after adding, before consuming
    };
    // Consumed after each case, as the window does.
    const Case cases[] = {
        {"one step", 1.0, 1},      {"half a step waits", 0.5, 0},    {"the other half makes one", 0.5, 1},
        {"a late frame", 2.75, 2}, {"its quarter adds up", 0.25, 1}, {"nothing", 0.0, 0},
    };
    StepClock clock(kStep);
    for (const Case& c : cases) {
        clock.addElapsed(c.elapsedInSteps * kStep);
        EXPECT_EQ(clock.due(), c.due) << c.name;
        clock.consume(clock.due());
    }
}

TEST(StepClock, AMinuteOfFramesAtTheDisplayRateIsAMinuteOfSteps) {
    // 1/60 does not add up exactly in floating point: no frame may lose its step to that.
    StepClock clock(kStep);
    long steps = 0;
    for (int i = 0; i < 3600; ++i) {
        clock.addElapsed(1.0 / 60);
        EXPECT_EQ(clock.due(), 1) << "frame " << i;
        steps += clock.due();
        clock.consume(clock.due());
    }
    EXPECT_EQ(steps, 3600);
}

TEST(StepClock, LateTimeIsDroppedWithOneLinePerLateStretch) {
    StepClock clock(kStep);
    bool log = false;
    clock.addElapsed(20.5 * kStep);
    clock.consume(8);
    EXPECT_EQ(clock.dropDue(log), 12);
    EXPECT_TRUE(log) << "the first drop is logged";
    clock.addElapsed(0.5 * kStep);
    EXPECT_EQ(clock.due(), 1) << "the phase within a step is kept";
    clock.consume(1);

    clock.addElapsed(10 * kStep);
    clock.consume(8);
    EXPECT_EQ(clock.dropDue(log), 2);
    EXPECT_FALSE(log) << "still late: no second line";

    clock.addElapsed(kStep);
    clock.consume(1);
    EXPECT_EQ(clock.dropDue(log), 0);
    EXPECT_FALSE(log);
    clock.addElapsed(9 * kStep);
    clock.consume(8);
    EXPECT_EQ(clock.dropDue(log), 1);
    EXPECT_TRUE(log) << "a new late stretch after a frame on time";
}

TEST(StepClock, BrokenTimesCountAsNone) {
    StepClock clock(kStep);
    for (double t : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        clock.addElapsed(t);
    EXPECT_EQ(clock.due(), 0);
    StepClock zeroStep(0);
    EXPECT_DOUBLE_EQ(zeroStep.step(), kStep) << "a step of 0 would divide by zero";
}

} // namespace
} // namespace eng
