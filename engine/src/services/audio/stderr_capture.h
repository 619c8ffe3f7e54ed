// Holds what native libraries write straight to stderr while a device is probed (the sound library's
// lines about a missing card), so that a normal start shows none of it; the lines go to the debug log.
#pragma once

#include <cstdio>

namespace eng {

class StderrCapture {
public:
    // Starts holding stderr (file descriptor 2) in a temporary file; on failure stderr is left alone.
    StderrCapture();
    // Puts stderr back and writes each held line to the debug log with `prefix`.
    ~StderrCapture();

    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

private:
    std::FILE* held_ = nullptr;
    int savedFd_ = -1;
};

} // namespace eng
