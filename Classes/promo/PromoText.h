// The texts the promotion shows come from a package or a server: each is cut to a length and a number of
// lines fit for where it is shown before a label is made for it.
#pragma once

#include <cstddef>
#include <string>

namespace promo {

// `text` with at most `maxLines` lines (the rest from the maxLines-th line break on is dropped) and at
// most `maxBytes` bytes, cut at a UTF-8 character boundary. A text that was cut gives one log line naming
// `what` and its lengths.
std::string shownText(const std::string& text, size_t maxBytes, size_t maxLines, const std::string& what);

} // namespace promo
