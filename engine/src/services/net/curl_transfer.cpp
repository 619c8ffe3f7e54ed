// libcurl easy-interface transfers with the settings every request of the game shares.
#include "services/net/curl_transfer.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstddef>
#include <mutex>

namespace eng::net {
namespace {

// Both isWebUrl and runTransfer come through here first, so libcurl's global setup runs once
// however many worker threads start together; the others wait in call_once until it is done.
void ensureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on runTransfer's stack and reaches both callbacks as their user pointer. The pointers are
// borrowed from the caller, which works because curl_easy_perform returns only after the last
// callback.
struct TransferState {
    const ChunkSink* sink;
    const ProgressSink* progress;
    const std::atomic<bool>* abort;
    uint64_t maxBytes;
    uint64_t bytes = 0;
    // This flag and sinkFailed record why onWrite stopped the transfer: libcurl reports the same
    // write error for both.
    bool oversize = false;
    bool sinkFailed = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t n = size * count;
    // The chunk that would cross the cap is dropped whole. With maxBytes 100 and 90 received, 10
    // more bytes pass, while 20 more make 110 and stop the transfer with the count still at 90.
    if (state->bytes + n > state->maxBytes) {
        state->oversize = true;
        return 0; // makes libcurl stop with a write error
    }
    // An empty sink is allowed: the bytes are then counted and discarded.
    if (*state->sink && !(*state->sink)(data, n)) {
        state->sinkFailed = true;
        return 0;
    }
    state->bytes += n;
    return n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* state = static_cast<TransferState*>(user);
    // A nonzero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK, which
    // runTransfer reports as cancelled.
    if (state->abort && state->abort->load())
        return 1;
    if (*state->progress)
        (*state->progress)(uint64_t(dlNow), uint64_t(dlTotal));
    return 0;
}

} // namespace

bool isWebUrl(const std::string& url) {
    ensureCurlReady();
    CURLU* parsed = curl_url();
    if (!parsed)
        return false;
    bool ok = false;
    // With no flags, libcurl's parser refuses a URL without a scheme, so "example.com/a" gives
    // false.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            ok = (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0) && host[0] != '\0';
        }
        // libcurl allocated these strings, so curl_free must release them. The host is still null
        // when reading the scheme failed, which curl_free accepts.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return ok;
}

TransferResult runTransfer(const TransferRequest& request, const ChunkSink& sink,
                           const std::atomic<bool>* abort, const ProgressSink& progress) {
    ensureCurlReady();
    TransferResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "could not start a transfer";
        return result;
    }
    TransferState state{&sink, &progress, abort, request.maxBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers)
        headers = curl_slist_append(headers, header.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only the web: no file://, no other protocol, neither asked for nor reached through a redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The option is a variadic argument that is read back as a long, hence 1L and the long fields
    // of the request.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.maxRedirects);
    // Worker threads: libcurl must not use signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Stops early when the server announces too large a size; onWrite catches the bodies whose
    // size is unknown or grows in decoding.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Progress calls are off by default, and without them onProgress would never poll the abort
    // flag.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer ends. The explicit size lets it hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.bytes = state.bytes;
    // A 404 also arrives as CURLE_OK: the result is completed but not succeeded, and its body has
    // gone to the sink. The flags are tested before the general error text, which would only speak
    // of a failed write.
    if (code == CURLE_OK) {
        result.completed = true;
        if (!result.succeeded())
            result.error = "HTTP status " + std::to_string(result.status);
    } else if (state.oversize || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "response body is larger than " + std::to_string(request.maxBytes) + " bytes";
    } else if (state.sinkFailed) {
        result.error = "the received data could not be stored";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.cancelled = true;
        result.error = "cancelled";
    } else {
        result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    }
    // The handle only points to the header list, so the list is freed after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace eng::net
