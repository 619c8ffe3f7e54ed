// One HTTP transfer on libcurl's easy interface, shared by the HTTP client and the asset-package updater:
// the safety settings every request gets (http/https only, limited redirects, timeouts, a size cap) and
// the mapping of libcurl's outcome to a status and one readable error. Runs on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng::net {

struct TransferRequest {
    std::string url;
    bool post = false;
    std::string body;                 // POST body
    std::vector<std::string> headers; // "Name: value"
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    uint64_t maxBytes = 64ull << 20; // body bytes after decoding
    long maxRedirects = 5;
};

struct TransferResult {
    bool completed = false; // the exchange finished (any status)
    bool cancelled = false;
    long status = 0;    // HTTP status of the last response, 0 when none arrived
    uint64_t bytes = 0; // body bytes handed to the sink
    std::string error;  // empty when completed with a 2xx status
    bool succeeded() const { return completed && status >= 200 && status < 300; }
};

// Receives each body chunk; returning false stops the transfer (the sink reports its own failure).
using ChunkSink = std::function<bool(const char* data, size_t size)>;
// Bytes received so far and the expected total (0 when the server did not say).
using ProgressSink = std::function<void(uint64_t now, uint64_t total)>;

// True for a well-formed http:// or https:// URL with a host.
bool isWebUrl(const std::string& url);

// Runs the transfer to its end. `abort` (may be null) is polled while it runs: setting it stops the
// transfer within about a second at worst.
TransferResult runTransfer(const TransferRequest& request, const ChunkSink& sink,
                           const std::atomic<bool>* abort = nullptr, const ProgressSink& progress = {});

} // namespace eng::net
