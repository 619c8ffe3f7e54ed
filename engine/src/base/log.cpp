// The platform log: stderr plus an in-memory copy of recent lines.
#include "engine/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace eng {
namespace {

// At the cap, each new line pushes out the oldest one, so memory stays bounded in a long run.
constexpr size_t kMaxKept = 10000;

// The functions below lock `mutex` before they touch the other fields, because lines may arrive
// from several threads.
struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool echo = true;
    bool debugEcho = wantsDebugEcho();
    int echoDescriptor = -1; // -1: stderr

    // Unset, empty or exactly "0" means off; other text turns it on, even "false". It is read
    // once, when the state is built, and setLogDebugEcho overrides it later.
    static bool wantsDebugEcho() {
        const char* v = std::getenv("TD_LOG_DEBUG");
        return v && *v && std::strcmp(v, "0") != 0;
    }
};

LogState& state() {
    // Built on first use, so a static initialiser in another source file can already log.
    static LogState s;
    return s;
}

std::string formatLine(const char* format, va_list args) {
    char stackBuf[1024];
    va_list copy;
    // The first vsnprintf uses up `args`, so the second pass for long text needs a copy taken
    // beforehand.
    va_copy(copy, args);
    int n = vsnprintf(stackBuf, sizeof stackBuf, format, args);
    std::string line;
    // On a formatting error the raw format is kept, so the message is not lost altogether.
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        // One byte more than the text, for the terminator vsnprintf writes; the last resize drops
        // it. Text of 1023 bytes still fits the stack buffer, 1024 comes here.
        line.resize(static_cast<size_t>(n) + 1);
        vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return line;
}

void keep(std::string line, bool debug) {
    LogState& s = state();
    // Held over both the echo and the store, so the two show lines in the same order. The mutex is
    // not recursive: nothing below may call log().
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo && (!debug || s.debugEcho)) {
        if (s.echoDescriptor >= 0)
            dprintf(s.echoDescriptor, "%s\n", line.c_str());
        else
            fprintf(stderr, "%s\n", line.c_str());
    }
    // Kept whether or not it was echoed, so logContains also finds silent debug lines.
    s.lines.push_back(std::move(line));
    if (s.lines.size() > kMaxKept)
        s.lines.pop_front();
}

} // namespace

std::string printable(std::string_view text, size_t maxBytes) {
    size_t cut = std::min(text.size(), maxBytes);
    // Steps back while the first byte left out is a continuation byte. For "aé" (3 bytes) and a
    // limit of 2, the cut moves from 2 to 1 and the result is "a... (3 bytes)".
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 character
    std::string out;
    out.reserve(cut + 16);
    char escape[8];
    for (size_t i = 0; i < cut; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < cut ? static_cast<unsigned char>(text[i + 1]) : 0;
        // Doubled, so a backslash in the text cannot be mistaken for one of the escapes written
        // below.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // A C1 control in UTF-8: some terminals take U+009B as the start of a sequence.
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            out += escape;
            // The second byte is already part of the escape, so it must not be copied as well.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    keep(std::move(line), false);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    keep(std::move(line), true);
}

std::vector<std::string> logLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // logging.
    return {s.lines.begin(), s.lines.end()};
}

void clearLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}

bool logContains(const std::string& needle) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& l : s.lines)
        if (l.find(needle) != std::string::npos)
            return true;
    return false;
}

void setLogEcho(bool echo) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

// A negative value goes back to stderr. The descriptor is not closed here; it has to stay open
// while it is set.
void setLogEchoDescriptor(int descriptor) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echoDescriptor = descriptor;
}

void setLogDebugEcho(bool echo) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.debugEcho = echo;
}

} // namespace eng
