// NetworkJobs: a count of running jobs under a mutex, and a condition for the waiter.
#include "engine/network_jobs.h"

#include <chrono>

#include "engine/log.h"

namespace eng {

NetworkJobs& NetworkJobs::instance() {
    // Never destroyed: worker threads may still finish while statics go away.
    static NetworkJobs* jobs = new NetworkJobs();
    return *jobs;
}

void NetworkJobs::started() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
}

void NetworkJobs::finished() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_ == 0) {
            log("NetworkJobs: a job finished that was never started");
            return;
        }
        --running_;
    }
    idle_.notify_all();
}

int NetworkJobs::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

bool NetworkJobs::waitUntilIdle(const std::function<bool()>& giveUp) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_ > 0) {
        if (idle_.wait_for(lock, std::chrono::milliseconds(50), [this] { return running_ == 0; }))
            break;
        if (giveUp) {
            lock.unlock();
            const bool stop = giveUp();
            lock.lock();
            if (stop)
                return running_ == 0;
        }
    }
    return true;
}

} // namespace eng
