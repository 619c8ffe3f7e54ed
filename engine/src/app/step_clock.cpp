// StepClock: the accumulator of real time behind the window's fixed steps.
#include "app/step_clock.h"

#include <cmath>

namespace eng {

void StepClock::addElapsed(double seconds) {
    if (std::isfinite(seconds) && seconds > 0)
        pending_ += seconds;
}

long StepClock::due() const {
    // A hair of rounding (1/60 does not add up exactly) must not cost a frame its step.
    const double steps = pending_ / step_ + 1e-6;
    return steps >= 1e9 ? 1000000000L : static_cast<long>(std::floor(steps));
}

void StepClock::consume(long steps) {
    pending_ -= static_cast<double>(steps) * step_;
    if (pending_ < 0)
        pending_ = 0;
}

long StepClock::dropDue(bool& shouldLog) {
    const long dropped = due();
    shouldLog = dropped > 0 && !dropping_;
    dropping_ = dropped > 0;
    consume(dropped);
    return dropped;
}

void StepClock::reset() {
    pending_ = 0;
    dropping_ = false;
}

} // namespace eng
