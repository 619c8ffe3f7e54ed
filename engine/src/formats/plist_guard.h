// Checks on the raw bytes of a property list, made before libplist builds a tree from them: libplist
// recurses once per nesting level (parsing and freeing), so a deep list must be refused before it is
// built; it asserts on text holding a NUL, so such text must never reach it; and it copies shared objects
// of a binary list, so their total must be bounded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Deeper than any content file nests by far, and shallow enough for libplist's recursion on any stack.
// XML counts every element, leaves and <plist> included; binary counts containers.
constexpr int kMaxPlistDepth = 256;
// A binary list may name one object many times and libplist builds a copy for each; 100,000 objects is
// hundreds of times what the largest content list holds.
constexpr uint64_t kMaxPlistNodes = 100'000;

// Empty when the bytes may be handed to libplist; otherwise what is wrong, for the log line ("nests
// deeper than 256 levels", "holds a NUL character in a string", ...).
std::string plistGuardProblem(const std::vector<uint8_t>& bytes);

} // namespace eng
