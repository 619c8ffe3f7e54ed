// Asynchronous HTTP for the game (settings documents, promotion data): requests run on the client's own
// worker threads and every response is delivered on the main loop, never on a worker. Finished responses
// wait in a queue until dispatchResponses() runs; while requests are outstanding the client schedules
// that call every frame on the context's scheduler, so game code only sends and waits for its callback.
// send(), cancelAllForTarget(), dispatchResponses() and shutdown() belong to the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/http_request.h"
#include "engine/http_response.h"
#include "engine/ref_ptr.h"

namespace eng {

class HttpClient {
public:
    // The game's client (4 worker threads).
    static HttpClient& instance();

    explicit HttpClient(int workerThreads = 4);
    ~HttpClient(); // shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request and retains it (and through it its callback target) until its response is
    // delivered. A URL that is not http:// or https:// is refused at once: false, one log line, and the
    // callback still gets a failed response from the next dispatch, so callers have a single path.
    bool send(HttpRequest* request);
    // Drops every outstanding request whose callback target is `target`: their callbacks are never called
    // and transfers in flight stop. For screens that want to stop waiting before they go.
    void cancelAllForTarget(Ref* target);

    // Delivers the finished responses, oldest first, on the calling thread; returns how many were
    // delivered. Callbacks may send or cancel requests; a nested call does nothing.
    int dispatchResponses();
    // Sent and not yet delivered or cancelled.
    size_t getOutstandingCount() const { return outstanding_.size(); }
    // Finished and waiting for dispatchResponses() (safe from any thread).
    size_t getReadyCount() const;

    // Stops transfers in flight, joins the worker threads and drops outstanding requests without calling
    // them. A later send() starts the workers again.
    void shutdown();

private:
    struct Job;
    struct Finished {
        uint64_t id;
        bool succeeded;
        long status;
        std::vector<char> body;
        std::string error;
    };
    class Pump;

    void startWorkers();
    void workerLoop();
    void ensurePumpScheduled();
    void stopPump();

    const int workerCount_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_; // waiting for a worker (under mutex_)
    std::deque<Finished> finished_;          // waiting for delivery (under mutex_)
    bool stopping_ = false;                  // under mutex_
    uint64_t nextId_ = 1;
    struct Outstanding {
        RefPtr<HttpRequest> request;
        std::shared_ptr<Job> job;
    };
    std::unordered_map<uint64_t, Outstanding> outstanding_; // main thread only
    bool dispatching_ = false;
    Pump* pump_ = nullptr;
};

} // namespace eng
