// HttpClient: a queue of jobs for the worker threads, a queue of finished responses for the main loop,
// and a per-frame pump on the context's scheduler that delivers them. Worker threads never touch a Ref
// (reference counts are not atomic): they see a plain copy of the request and hand back plain results.
#include "engine/http_client.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/network_jobs.h"
#include "engine/scheduler.h"
#include "services/net/curl_transfer.h"

namespace eng {

struct HttpClient::Job {
    uint64_t id;
    net::TransferRequest request;
    std::atomic<bool> cancel{false};
};

// The scheduler's target: delivers the client's responses once per frame.
class HttpClient::Pump : public Ref {
public:
    explicit Pump(HttpClient* owner) : owner_(owner) {}
    void tick(float) { owner_->dispatchResponses(); }

private:
    HttpClient* owner_;
};

namespace {

long toMilliseconds(float seconds, long fallback) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return fallback;
    return std::max(1L, std::lround(double(seconds) * 1000.0));
}

} // namespace

HttpClient& HttpClient::instance() {
    // Never destroyed: no release may run during static destruction. The host calls shutdown() first.
    static HttpClient* client = new HttpClient();
    return *client;
}

HttpClient::HttpClient(int workerThreads) : workerCount_(std::clamp(workerThreads, 1, 32)) {}

HttpClient::~HttpClient() {
    shutdown();
    if (pump_)
        pump_->release();
}

bool HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient::send: no request given");
        return false;
    }
    const uint64_t id = nextId_++;
    ensurePumpScheduled();
    if (!net::isWebUrl(request->getUrl())) {
        log("HttpClient::send: refused \"%s\": only http:// and https:// URLs are fetched",
            printable(request->getUrl()).c_str());
        outstanding_[id] = {request, nullptr};
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back({id, false, 0, {}, "only http:// and https:// URLs are fetched"});
        return false;
    }
    auto job = std::make_shared<Job>();
    job->id = id;
    net::TransferRequest& t = job->request;
    t.url = request->getUrl();
    t.post = request->getMethod() == HttpRequest::Method::Post;
    t.body = request->getBody();
    t.headers = request->getHeaders();
    t.connectTimeoutMs = toMilliseconds(request->getConnectTimeout(), t.connectTimeoutMs);
    t.totalTimeoutMs = toMilliseconds(request->getTimeout(), t.totalTimeoutMs);
    t.maxBytes = request->getMaxResponseSize();
    outstanding_[id] = {request, job};
    startWorkers();
    NetworkJobs::instance().started();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return true;
}

void HttpClient::cancelAllForTarget(Ref* target) {
    if (!target)
        return;
    // Released after the walk: a request's last release may release its target, whose destructor may
    // come back here.
    std::vector<RefPtr<HttpRequest>> dropped;
    for (auto it = outstanding_.begin(); it != outstanding_.end();) {
        if (it->second.request->getTarget() == target) {
            if (it->second.job)
                it->second.job->cancel = true;
            it->second.request->clearResponseCallback();
            dropped.push_back(std::move(it->second.request));
            it = outstanding_.erase(it);
        } else {
            ++it;
        }
    }
}

int HttpClient::dispatchResponses() {
    if (dispatching_)
        return 0;
    dispatching_ = true;
    std::deque<Finished> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(finished_);
    }
    int delivered = 0;
    for (Finished& f : ready) {
        auto it = outstanding_.find(f.id);
        if (it == outstanding_.end())
            continue; // cancelled while in flight
        RefPtr<HttpRequest> request = std::move(it->second.request);
        outstanding_.erase(it);
        auto response =
            makeRef<HttpResponse>(request, f.succeeded, f.status, std::move(f.body), std::move(f.error));
        request->deliver(response);
        ++delivered;
    }
    dispatching_ = false;
    if (outstanding_.empty())
        stopPump();
    return delivered;
}

size_t HttpClient::getReadyCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_.size();
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (auto& job : queue_)
            job->cancel = true;
    }
    for (auto& [id, entry] : outstanding_)
        if (entry.job)
            entry.job->cancel = true;
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < queue_.size(); ++i)
            NetworkJobs::instance().finished(); // dropped unrun
        queue_.clear();
        finished_.clear();
        stopping_ = false;
    }
    std::unordered_map<uint64_t, Outstanding> dropped;
    dropped.swap(outstanding_);
    for (auto& [id, entry] : dropped)
        entry.request->clearResponseCallback();
    dropped.clear();
    stopPump();
}

void HttpClient::startWorkers() {
    if (!workers_.empty())
        return;
    for (int i = 0; i < workerCount_; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

void HttpClient::workerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        if (job->cancel) {
            NetworkJobs::instance().finished();
            continue;
        }
        std::vector<char> body;
        const net::TransferResult result = net::runTransfer(
            job->request,
            [&body](const char* data, size_t size) {
                body.insert(body.end(), data, data + size);
                return true;
            },
            &job->cancel);
        if (!result.completed)
            body.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!job->cancel && !stopping_)
                finished_.push_back(
                    {job->id, result.succeeded(), result.status, std::move(body), result.error});
        }
        // After the result is queued: whoever waits for the job finds it ready for the next dispatch.
        NetworkJobs::instance().finished();
    }
}

void HttpClient::ensurePumpScheduled() {
    if (!pump_)
        pump_ = new Pump(this);
    // Checked on every send: the director's reset clears the scheduler.
    Scheduler& scheduler = Context::instance().getScheduler();
    if (!scheduler.isScheduled(pump_, handler(&Pump::tick)))
        scheduler.schedule(pump_, handler(&Pump::tick), 0, Scheduler::kRepeatForever, 0, false);
}

void HttpClient::stopPump() {
    if (pump_)
        Context::instance().getScheduler().unschedule(pump_, handler(&Pump::tick));
}

} // namespace eng
