// The window's clock of fixed steps: real time goes in, whole steps of game time come out, and time the
// frame could not spend (a stall, a slow machine) is dropped instead of piling up, keeping the phase
// within a step. Each drop that follows a frame without one is worth one log line.
#pragma once

namespace eng {

class StepClock {
public:
    explicit StepClock(double step) : step_(step > 0 ? step : 1.0 / 60) {}

    // Real seconds since the last frame (a negative or broken time counts as none).
    void addElapsed(double seconds);
    // Whole steps of game time due now.
    long due() const;
    void consume(long steps);
    // Drops every whole step still due; returns how many. `shouldLog` is set for the first drop after a
    // frame that dropped nothing, so a slow stretch writes one line, not one a frame.
    long dropDue(bool& shouldLog);
    void reset();
    double step() const { return step_; }

private:
    double step_;
    double pending_ = 0;
    bool dropping_ = false;
};

} // namespace eng
