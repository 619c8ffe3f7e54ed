// The platform log: every line goes to stderr and is also kept in memory, so tests can assert on it.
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

// Lines written since start or since the last clearLogLines(), oldest first (capped to the newest 10000).
std::vector<std::string> logLines();
void clearLogLines();
// True when some kept line contains `needle`.
bool logContains(const std::string& needle);
// Silence stderr echo (the lines are still kept); tests that expect many errors use it.
void setLogEcho(bool echo);

} // namespace eng
