// One HTTP request for the HTTP client: what to fetch, its limits, and who hears about the response.
// The request keeps its callback target alive (retained) until the response has been delivered or the
// request was cancelled, so a screen that goes away early never receives a call on a dead object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/handler.h"
#include "engine/ref_ptr.h"

namespace eng {

class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Method { Get, Post };
    using Callback = std::function<void(HttpResponse* response)>;

    // An autoreleased GET request with the default limits.
    static HttpRequest* create();
    HttpRequest() = default;

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setMethod(Method method) { method_ = method; }
    Method getMethod() const { return method_; }
    // Sent with POST; ignored by GET.
    void setBody(const std::string& body) { body_ = body; }
    const std::string& getBody() const { return body_; }
    // Extra header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // For the caller to tell its requests apart; the client does not read them.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Seconds to get connected, and for the whole exchange (connect, redirects, body).
    void setConnectTimeout(float seconds) { connectTimeout_ = seconds; }
    float getConnectTimeout() const { return connectTimeout_; }
    void setTimeout(float seconds) { timeout_ = seconds; }
    float getTimeout() const { return timeout_; }
    // A larger body fails the request with an error saying so.
    static constexpr uint64_t kDefaultMaxResponseSize = 64ull << 20;
    void setMaxResponseSize(uint64_t bytes) { maxResponseSize_ = bytes; }
    uint64_t getMaxResponseSize() const { return maxResponseSize_; }

    // The member function gets the HttpResponse as its sender. Setting one callback clears the other.
    void setResponseCallback(Ref* target, Handler handler);
    void setResponseCallback(Callback callback);
    Ref* getTarget() const { return target_.get(); }

    // Calls the callback (the client does this on the main loop) and then lets go of the target.
    void deliver(HttpResponse* response);
    void clearResponseCallback();

private:
    std::string url_;
    Method method_ = Method::Get;
    std::string body_;
    std::vector<std::string> headers_;
    std::string tag_;
    void* userData_ = nullptr;
    float connectTimeout_ = 10;
    float timeout_ = 30;
    uint64_t maxResponseSize_ = kDefaultMaxResponseSize;
    RefPtr<Ref> target_;
    Handler handler_ = nullptr;
    Callback callback_;
};

} // namespace eng
