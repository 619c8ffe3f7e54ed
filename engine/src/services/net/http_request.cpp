// HttpRequest: the callback half (the rest is plain fields in the header).
#include "engine/http_request.h"

#include "engine/http_response.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    return autoreleased(new HttpRequest());
}

void HttpRequest::setResponseCallback(Ref* target, Handler handler) {
    target_ = target;
    handler_ = handler;
    callback_ = nullptr;
}

void HttpRequest::setResponseCallback(Callback callback) {
    target_.reset();
    handler_ = nullptr;
    callback_ = std::move(callback);
}

void HttpRequest::clearResponseCallback() {
    target_.reset();
    handler_ = nullptr;
    callback_ = nullptr;
}

void HttpRequest::deliver(HttpResponse* response) {
    // Taken out first: the callback may set a new callback or send this request again.
    RefPtr<Ref> target = std::move(target_);
    Handler handler = std::exchange(handler_, nullptr);
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    if (target && handler)
        (target.get()->*handler)(response);
    else if (callback)
        callback(response);
}

} // namespace eng
