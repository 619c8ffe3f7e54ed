// What came back for one HttpRequest: delivered to the request's callback on the main loop.
#pragma once

#include <string>
#include <vector>

#include "engine/http_request.h"
#include "engine/ref_ptr.h"

namespace eng {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, bool succeeded, long statusCode, std::vector<char> body,
                 std::string error)
        : request_(request), succeeded_(succeeded), statusCode_(statusCode), body_(std::move(body)),
          error_(std::move(error)) {}

    HttpRequest* getRequest() const { return request_.get(); }
    // True when the exchange finished with a 2xx status.
    bool isSucceeded() const { return succeeded_; }
    // The HTTP status of the final response (after redirects); 0 when none arrived.
    long getStatusCode() const { return statusCode_; }
    // The body as received (also for an error status such as 404); empty after a transport failure.
    const std::vector<char>& getBody() const { return body_; }
    std::string getBodyText() const { return {body_.begin(), body_.end()}; }
    // Empty on success; otherwise one line saying what went wrong.
    const std::string& getError() const { return error_; }

private:
    RefPtr<HttpRequest> request_;
    bool succeeded_;
    long statusCode_;
    std::vector<char> body_;
    std::string error_;
};

} // namespace eng
