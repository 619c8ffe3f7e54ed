// The platform log: every line goes to stderr and is also kept in memory, so tests can assert on it.
#pragma once

#include <string>
#include <vector>

namespace eng {

// printf-style; a trailing newline is not needed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines written since start or since the last clearLogLines(), oldest first (capped to the newest 10000).
std::vector<std::string> logLines();
void clearLogLines();
// True when some kept line contains `needle`.
bool logContains(const std::string& needle);
// Silence stderr echo (the lines are still kept); tests that expect many errors use it.
void setLogEcho(bool echo);

} // namespace eng
