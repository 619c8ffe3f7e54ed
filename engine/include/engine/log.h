// The platform log: every line goes to stderr and is also kept in memory, so tests can assert on it.
// Debug lines (what a normal start says about a missing sound card or an unset promotion server) are
// kept the same way but reach stderr only when TD_LOG_DEBUG is set in the environment, or setLogDebugEcho
// turned them on, so a normal start prints nothing that reads like a fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// printf-style; a trailing newline is not needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Outside text (from a server, a package, a file) made safe to quote in a log line: control characters
// (C0, DEL and C1) and backslashes are written as escapes (a newline as \n, ESC as \x1b, U+009B as \u009b, a
// backslash as two), so such a text can neither start a line of its own nor send a terminal sequence. Longer
// than `maxBytes`, it is cut (at a character boundary) and ends with "... (N bytes)".
std::string printable(std::string_view text, size_t maxBytes = 256);

// A debug line: kept like any other, on stderr only with the debug echo on.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines written since start or since the last clearLogLines(), oldest first (capped to the newest 10000).
std::vector<std::string> logLines();
void clearLogLines();
// True when some kept line contains `needle`.
bool logContains(const std::string& needle);
// Silence stderr echo (the lines are still kept); tests that expect many errors use it.
void setLogEcho(bool echo);
// Echo debug lines on stderr too (default: TD_LOG_DEBUG set and not "0").
void setLogDebugEcho(bool echo);
// While a library's own stderr is held (a sound device probe on a thread of its own), the echo goes to
// `descriptor`, the stderr from before, so the lines of the rest of the program still reach it; -1
// puts the echo back on stderr.
void setLogEchoDescriptor(int descriptor);

} // namespace eng
