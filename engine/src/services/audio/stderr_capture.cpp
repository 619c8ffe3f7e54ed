// stderr held in a temporary file around a device probe, then replayed as debug lines.
#include "services/audio/stderr_capture.h"

#include <unistd.h>

#include <string>

#include "engine/log.h"

namespace eng {
namespace {
constexpr size_t kMaxReplayed = 64 * 1024; // a probe that writes more is not worth keeping whole
}

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (!held_)
        return;
    savedFd_ = dup(STDERR_FILENO);
    // The log's own lines (of any thread) keep going to the stderr from before.
    if (savedFd_ >= 0)
        setLogEchoDescriptor(savedFd_);
    if (savedFd_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) {
        setLogEchoDescriptor(-1);
        if (savedFd_ >= 0)
            close(savedFd_);
        savedFd_ = -1;
        std::fclose(held_);
        held_ = nullptr;
    }
}

StderrCapture::~StderrCapture() {
    if (!held_)
        return;
    std::fflush(stderr);
    dup2(savedFd_, STDERR_FILENO);
    setLogEchoDescriptor(-1);
    close(savedFd_);
    std::rewind(held_);
    std::string line;
    size_t total = 0;
    int c;
    while ((c = std::fgetc(held_)) != EOF && total < kMaxReplayed) {
        ++total;
        if (c == '\n') {
            logDebug("audio probe: %s", printable(line).c_str());
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty())
        logDebug("audio probe: %s", printable(line).c_str());
    std::fclose(held_);
}

} // namespace eng
