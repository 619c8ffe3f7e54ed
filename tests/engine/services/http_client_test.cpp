// The HTTP client against a real local server: outcomes of real exchanges (status, body, refused
// connections, timeouts, size caps, redirects, refused URLs), delivery only on the main loop, and the
// ownership of requests and their targets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/network_jobs.h"
#include "engine/services/local_server.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::RefPtr;
using test_net::waitFor;

namespace {

// A callback target that records what it got and on which thread.
class Receiver : public eng::Ref {
public:
    // The cast is unchecked, so this handler may only be set as the callback of an HttpRequest.
    // Keeping the response in a RefPtr holds it after the dispatch that delivered it, so a test
    // can inspect it later.
    void onResponse(eng::Ref* sender) {
        responses.push_back(static_cast<HttpResponse*>(sender));
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<RefPtr<HttpResponse>> responses;
    std::vector<std::thread::id> threads;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the client and the first request exist, so TearDown compares like with like
        // even if other code in the process holds live objects.
        baseline_ = eng::Ref::liveObjects();
        eng::clearLogLines();
        auto& s = server_.server;
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        // An error status with a body of its own, so a test can tell a kept error page from a
        // dropped one.
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // Answers long after any test's wait (the server's stop ends it): a test that needs it in flight
        // never sees it finish on a slow machine.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Set before the sleep: once a test sees it, the request has reached the server and
            // its transfer is in flight.
            slowStarted_ = true;
            server_.sleepUnlessStopping(60000);
            res.set_content("late", "text/plain");
        });
        // Answers once the test lets it.
        s.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
            server_.sleepUnlessStopping(60000, &lateMayAnswer_);
            res.set_content("at last", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 2 << 20 is 2097152 bytes, twice the 1 << 20 cap that the oversize cases set.
            // set_content sends the length ahead of the body.
            res.set_content(std::string(2 << 20, 'x'), "application/octet-stream");
        });
        // No Content-Length: the cap has to hold while the body streams in.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // 32 blocks of 65536 bytes make 2097152 bytes again. A cap of 1048576 is used up after
            // 16 blocks, so the client has to break off midway; the failed write then ends the
            // provider with false.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                const std::string block(64 << 10, 'y');
                for (int i = 0; i < 32; ++i)
                    if (!sink.write(block.data(), block.size()))
                        return false;
                sink.done();
                return true;
            });
        });
        s.Get("/redirect",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Redirects to itself, so following it ends only when the client gives up.
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        // Echoes the query value, which lets a test match each answer to the request that asked
        // for it.
        s.Get("/n", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("i"), "text/plain");
        });
        // The method goes in front of the body, so a body sent with the wrong method can't pass as
        // a POST.
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + ":" + req.body, "text/plain");
        });
        // Comes after the last route. start() waits up to 5 seconds for the server to run, and the
        // assertion after it catches the case where that time ran out.
        server_.start();
        ASSERT_TRUE(server_.server.is_running());
        client_ = std::make_unique<HttpClient>(4);
    }
    void TearDown() override {
        // The order matters. The client goes first, since its requests hold references to their
        // targets. Stopping the server then wakes the sleeping handlers and joins its thread while
        // the flags they use still exist: those are declared after server_ and so destroyed before
        // it. The pool is drained last, because a count taken before that would include objects
        // still waiting in it.
        client_.reset();
        server_.stop();
        eng::AutoreleasePool::instance().drain();
        EXPECT_EQ(eng::Ref::liveObjects(), baseline_) << "requests, responses or targets leaked";
    }

    // Sends one request and pumps the client until its callback ran; returns the response.
    RefPtr<HttpResponse> fetch(const std::string& url, float timeout = 5, uint64_t maxSize = 0) {
        RefPtr<HttpResponse> got;
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setTimeout(timeout);
        request->setConnectTimeout(timeout);
        if (maxSize)
            request->setMaxResponseSize(maxSize);
        // Assigning to the RefPtr keeps the response after the dispatch. The callback runs inside
        // the waitFor below, while the local it writes to is still in scope.
        request->setResponseCallback([&got](HttpResponse* response) { got = response; });
        client_->send(request);
        // The pump is what delivers: without the dispatchResponses call the response would stay
        // queued and the wait would run to its deadline.
        waitFor([&] { return got.get() != nullptr; }, [&] { client_->dispatchResponses(); });
        return got;
    }

    test_net::LocalServer server_;
    std::unique_ptr<HttpClient> client_;
    // Atomic because server threads and the test thread share them: handlers set slowStarted_ and
    // poll lateMayAnswer_, the test does the reverse.
    std::atomic<bool> slowStarted_{false};
    std::atomic<bool> lateMayAnswer_{false};
    int64_t baseline_ = 0;
};

TEST_F(HttpClientTest, GetDeliversBodyAndStatusOnlyFromDispatchOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    // Starts with one reference, owned by the test. Sending adds the second, and delivery has to
    // take exactly that one away again.
    auto* receiver = new Receiver();
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server_.url("/hello"));
    request->setTag("greeting");
    int marker = 7;
    request->setUserData(&marker);
    request->setResponseCallback(receiver, eng::handler(&Receiver::onResponse));
    ASSERT_TRUE(client_->send(request));
    EXPECT_EQ(receiver->referenceCount(), 2u) << "an outstanding request keeps its target";

    // Finished on a worker, but nothing is delivered until the main loop asks.
    ASSERT_TRUE(waitFor([&] { return client_->getReadyCount() == 1; }));
    EXPECT_TRUE(receiver->responses.empty());
    // A finished response still counts as outstanding until it is dispatched, so the ready count
    // and the outstanding count are both 1 here.
    EXPECT_EQ(client_->getOutstandingCount(), 1u);

    EXPECT_EQ(client_->dispatchResponses(), 1);
    ASSERT_EQ(receiver->responses.size(), 1u);
    HttpResponse* response = receiver->responses[0];
    EXPECT_EQ(receiver->threads[0], mainThread);
    EXPECT_TRUE(response->isSucceeded());
    EXPECT_EQ(response->getStatusCode(), 200);
    EXPECT_EQ(response->getBodyText(), "hello world");
    EXPECT_EQ(response->getError(), "");
    // Compares pointers: the response has to lead back to the very request that was sent, with its
    // tag and user data untouched.
    EXPECT_EQ(response->getRequest(), request);
    EXPECT_EQ(response->getRequest()->getTag(), "greeting");
    EXPECT_EQ(response->getRequest()->getUserData(), &marker);

    EXPECT_EQ(client_->dispatchResponses(), 0) << "each response is delivered once";
    EXPECT_EQ(client_->getOutstandingCount(), 0u);
    EXPECT_EQ(receiver->referenceCount(), 1u) << "the target is let go after delivery";
    // Drops the last reference, and with the receiver go the responses it kept. Without this the
    // live object count in TearDown would not return to the baseline.
    receiver->release();
}

TEST_F(HttpClientTest, PostSendsItsBody) {
    RefPtr<HttpResponse> got;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server_.url("/echo"));
    request->setMethod(HttpRequest::Method::Post);
    // The length is given because the body holds a zero byte, where a plain C string would end: 6
    // bytes of "a=1&b=", the zero and "two" make 10. The echo adds the 5 of "POST:", hence the 15
    // expected below.
    request->setBody(std::string("a=1&b=\0two", 10));
    request->setResponseCallback([&got](HttpResponse* response) { got = response; });
    ASSERT_TRUE(client_->send(request));
    ASSERT_TRUE(waitFor([&] { return got.get() != nullptr; }, [&] { client_->dispatchResponses(); }));
    EXPECT_TRUE(got->isSucceeded());
    EXPECT_EQ(got->getBodyText(), std::string("POST:a=1&b=\0two", 15));
}

// One row of the failure table. The timeout is in seconds, a maxSize of 0 keeps the default limit,
// a status of 0 means the status isn't checked, and errorHas needs to be only a part of the error
// text.
struct FailureCase {
    const char* name;
    std::string path; // on the local server
    float timeout;
    uint64_t maxSize;
    long status;
    bool keepsBody;
    const char* errorHas;
};

TEST_F(HttpClientTest, FailuresCarryStatusAndAReadableError) {
    // Only the 404 keeps its body, since that exchange completed and just its status is bad. The
    // others were broken off, so even the streamed case, which had its 200 and part of the data,
    // must hand over an empty body. The timeout row waits 0.3 seconds for a handler that sleeps up
    // to 60.
    const FailureCase cases[] = {
        {"not found", "/missing", 5, 0, 404, true, "404"},
        {"timeout", "/slow", 0.3f, 0, 0, false, "timed out"},
        {"oversize with a length", "/big", 5, 1 << 20, 0, false, "larger than 1048576 bytes"},
        {"oversize while streaming", "/big-chunked", 5, 1 << 20, 200, false, "larger than 1048576 bytes"},
        {"redirect loop", "/loop", 5, 0, 0, false, "redirect"},
        {"redirect to a file", "/to-file", 5, 0, 0, false, "file"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<HttpResponse> response = fetch(server_.url(c.path), c.timeout, c.maxSize);
        // The checks below dereference the response, so a missing one ends the whole test and the
        // later rows don't run.
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->isSucceeded());
        if (c.status) {
            EXPECT_EQ(response->getStatusCode(), c.status);
        }
        EXPECT_NE(response->getError().find(c.errorHas), std::string::npos) << response->getError();
        if (c.keepsBody) {
            EXPECT_EQ(response->getBodyText(), "no such page");
        } else {
            EXPECT_TRUE(response->getBody().empty());
        }
    }
}

// The status and body must be those of /hello; the redirect answer itself must not show through as
// the result.
TEST_F(HttpClientTest, RedirectIsFollowed) {
    RefPtr<HttpResponse> response = fetch(server_.url("/redirect"));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->isSucceeded());
    EXPECT_EQ(response->getStatusCode(), 200);
    EXPECT_EQ(response->getBodyText(), "hello world");
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
    // Has to live until the fetch is over: it keeps the port bound without listening, so no other
    // program can take it and answer.
    test_net::RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    RefPtr<HttpResponse> response = fetch(refusing.url("/x"));
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->isSucceeded());
    // Zero stands for no HTTP answer at all, as opposed to an error status sent by a server.
    EXPECT_EQ(response->getStatusCode(), 0);
    EXPECT_FALSE(response->getError().empty());
}

TEST_F(HttpClientTest, NonWebUrlsAreRefusedAtOnceButStillAnswered) {
    // These refusals are expected, so their log lines are kept out of the test output; they are
    // still recorded for the checks below. Echo is turned on again after the loop.
    eng::setLogEcho(false);
    // Covers local files, other schemes, an upper-case scheme, text without a scheme, the empty
    // string, and a web scheme with no host after it.
    for (const std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "FILE:///etc/hosts", "no url",
                                  "", "http://", "gopher://example.com/"}) {
        SCOPED_TRACE(url);
        eng::clearLogLines();
        int calls = 0;
        RefPtr<HttpResponse> got;
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setResponseCallback([&](HttpResponse* response) {
            ++calls;
            got = response;
        });
        // A false result does not mean silence: the failure is queued like a normal response and
        // comes with the next dispatch. Callers can therefore clean up in the callback alone,
        // without a second path for refused sends.
        EXPECT_FALSE(client_->send(request));
        EXPECT_EQ(eng::logLines().size(), 1u);
        EXPECT_TRUE(eng::logContains("only http:// and https://"));
        EXPECT_EQ(calls, 0) << "never called from inside send()";
        // Empties the queue before the next round, which matters because the callback refers to
        // locals of this round.
        EXPECT_EQ(client_->dispatchResponses(), 1);
        ASSERT_EQ(calls, 1);
        EXPECT_FALSE(got->isSucceeded());
        EXPECT_EQ(got->getStatusCode(), 0);
        EXPECT_FALSE(got->getError().empty());
    }
    eng::setLogEcho(true);
}

// 64 requests share the 4 workers of the fixture's client, so most have to queue. A mix-up between
// transfers would show as a body that differs from the tag of its own request.
TEST_F(HttpClientTest, ManyParallelRequestsAreEachDeliveredOnce) {
    constexpr int kRequests = 64;
    std::map<std::string, int> seen;
    int failed = 0;
    for (int i = 0; i < kRequests; ++i) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(server_.url("/n?i=" + std::to_string(i)));
        request->setTag(std::to_string(i));
        request->setResponseCallback([&](HttpResponse* response) {
            failed += !response->isSucceeded();
            EXPECT_EQ(response->getBodyText(), response->getRequest()->getTag());
            // No lock is needed although the transfers run in parallel, since the callbacks run on
            // this thread, inside dispatchResponses.
            ++seen[response->getBodyText()];
        });
        ASSERT_TRUE(client_->send(request));
    }
    // Holds even if some transfers have already finished, because nothing has been dispatched yet.
    EXPECT_EQ(client_->getOutstandingCount(), size_t(kRequests));
    ASSERT_TRUE(
        waitFor([&] { return client_->getOutstandingCount() == 0; }, [&] { client_->dispatchResponses(); }));
    EXPECT_EQ(failed, 0);
    // 64 different bodies, each counted once, rule out both lost and repeated deliveries.
    ASSERT_EQ(seen.size(), size_t(kRequests));
    for (const auto& [body, count] : seen)
        EXPECT_EQ(count, 1) << body;
}

TEST_F(HttpClientTest, TheMainLoopDeliversThroughTheScheduler) {
    // The director is shared by the whole process, so it is reset before the send to keep work
    // scheduled elsewhere out of these frames.
    eng::Director::instance().reset();
    const auto mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    int calls = 0;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server_.url("/hello"));
    request->setResponseCallback([&](HttpResponse*) {
        calledOn = std::this_thread::get_id();
        ++calls;
    });
    client_->send(request);
    // No dispatchResponses call here: running frames must be enough for the callback to arrive.
    ASSERT_TRUE(waitFor([&] { return calls > 0; }, [] { eng::Director::instance().mainLoop(1 / 60.f); }));
    EXPECT_EQ(calledOn, mainThread);
    // Three more frames would reveal a response that stayed queued and was delivered again.
    for (int i = 0; i < 3; ++i)
        eng::Director::instance().mainLoop(1 / 60.f);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, CancelledRequestsAreNeverDelivered) {
    auto* receiver = new Receiver();
    auto* other = new Receiver();
    // Two targets ask for the same page, so the cancel has to tell requests apart by target and
    // not by URL.
    for (Receiver* target : {receiver, other}) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(server_.url("/hello"));
        request->setResponseCallback(target, eng::handler(&Receiver::onResponse));
        client_->send(request);
    }
    // One finished before the cancel, one still in flight: neither may reach the cancelled target.
    HttpRequest* slow = HttpRequest::create();
    slow->setUrl(server_.url("/slow"));
    slow->setResponseCallback(receiver, eng::handler(&Receiver::onResponse));
    client_->send(slow);
    // Both /hello answers are queued but not dispatched, and the slow request has reached the
    // server. Cancelling earlier might not exercise both states.
    ASSERT_TRUE(waitFor([&] { return client_->getReadyCount() == 2 && slowStarted_; }));

    client_->cancelAllForTarget(receiver);
    // The receiver had three references, its own and one for each of its two requests. Both of
    // those must be gone as soon as the cancel returns, not at some later dispatch.
    EXPECT_EQ(receiver->referenceCount(), 1u);
    // What remains is the other target's response, the only one the next dispatch may deliver and
    // count.
    EXPECT_EQ(client_->getOutstandingCount(), 1u);
    EXPECT_EQ(client_->dispatchResponses(), 1);
    EXPECT_TRUE(receiver->responses.empty());
    EXPECT_EQ(other->responses.size(), 1u);
    receiver->release();
    other->release();
}

TEST_F(HttpClientTest, ShutdownStopsTransfersInFlightAndTheClientStartsAgain) {
    int calls = 0;
    HttpRequest* slow = HttpRequest::create();
    slow->setUrl(server_.url("/slow"));
    slow->setResponseCallback([&](HttpResponse*) { ++calls; });
    client_->send(slow);
    // Without this wait the shutdown could come before the transfer began, and stopping a running
    // one would go untested.
    ASSERT_TRUE(waitFor([&] { return slowStarted_.load(); }));
    client_->shutdown();
    EXPECT_EQ(client_->getOutstandingCount(), 0u);
    EXPECT_EQ(client_->getReadyCount(), 0u);
    EXPECT_EQ(client_->dispatchResponses(), 0);
    EXPECT_EQ(calls, 0);

    // Uses the same client after its shutdown: a new send has to bring it back to work.
    RefPtr<HttpResponse> response = fetch(server_.url("/hello"));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->isSucceeded());
}

// A headless run waits on the jobs after each frame: a request counts until its worker has queued the
// response, so the response is there for the next dispatch; a dropped or cancelled one stops counting.
TEST_F(HttpClientTest, ARequestIsARunningNetworkJobUntilItsResponseIsReady) {
    eng::NetworkJobs& jobs = eng::NetworkJobs::instance();
    // The job counter is shared by the process, so the exact counts below hold only if it starts
    // at zero.
    ASSERT_EQ(jobs.running(), 0);
    int calls = 0;
    // Takes the client as a parameter because the last part uses one of its own. The requests sent
    // through it share one call counter.
    auto send = [&](HttpClient& client, const std::string& path) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(server_.url(path));
        request->setResponseCallback([&](HttpResponse*) { ++calls; });
        return client.send(request);
    };
    ASSERT_TRUE(send(*client_, "/late"));
    EXPECT_EQ(jobs.running(), 1);
    // The argument is a give-up condition. It is true at once, so the wait returns false instead
    // of blocking on a handler that is still held back.
    EXPECT_FALSE(jobs.waitUntilIdle([] { return true; })) << "given up while the job runs";
    lateMayAnswer_ = true;
    EXPECT_TRUE(jobs.waitUntilIdle());
    EXPECT_EQ(client_->getReadyCount(), 1u) << "ready for the next dispatch";
    EXPECT_EQ(calls, 0) << "delivered only by the main loop";
    EXPECT_EQ(client_->dispatchResponses(), 1);

    HttpRequest* refused = HttpRequest::create();
    refused->setUrl("file:///etc/passwd");
    EXPECT_FALSE(client_->send(refused));
    EXPECT_EQ(jobs.running(), 0) << "a refused URL starts no job";
    // The refused request still has a response queued. It is taken out here, and having no
    // callback it leaves the call count alone.
    client_->dispatchResponses();

    // Cancelled in flight: the transfer stops and the job ends.
    auto* target = new Receiver();
    HttpRequest* slow = HttpRequest::create();
    slow->setUrl(server_.url("/slow"));
    slow->setResponseCallback(target, eng::handler(&Receiver::onResponse));
    client_->send(slow);
    ASSERT_TRUE(waitFor([&] { return slowStarted_.load(); }));
    client_->cancelAllForTarget(target);
    EXPECT_TRUE(jobs.waitUntilIdle());
    EXPECT_EQ(jobs.running(), 0);
    target->release();

    // Dropped unrun at shutdown: one worker busy, two waiting for it.
    slowStarted_ = false;
    HttpClient single(1);
    send(single, "/slow");
    ASSERT_TRUE(waitFor([&] { return slowStarted_.load(); }));
    send(single, "/hello");
    send(single, "/hello");
    // Queued requests count as well: the one being transferred and the two behind it make 3.
    EXPECT_EQ(jobs.running(), 3);
    single.shutdown();
    EXPECT_EQ(jobs.running(), 0);
    // Only /late was ever delivered to this counter. The three requests dropped by the shutdown
    // never ran their callbacks.
    EXPECT_EQ(calls, 1);
}

} // namespace
