// The network jobs the program has started (HTTP requests, asset updates, package downloads) and not yet
// finished on their worker threads. A headless run waits on it after each frame, so a job's result is
// always there for the next frame however fast the frames run; a window never waits.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace eng {

class NetworkJobs {
public:
    static NetworkJobs& instance();

    // A job is started (before its worker runs) and finished (after its result is queued for the main
    // loop, or when it is dropped unrun). Both are safe from any thread.
    void started();
    void finished();
    int running() const;

    // Blocks until no job runs, each job ending by its own time-outs. `giveUp`, asked every 50 ms on the
    // calling thread, ends the wait early (a quit was asked for). True when no job runs.
    bool waitUntilIdle(const std::function<bool()>& giveUp = {});

private:
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

} // namespace eng
