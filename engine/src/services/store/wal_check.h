// A look at a store's write-ahead log before SQLite opens it. SQLite drops every frame from the first one
// whose checksum fails, without a word: with the progress still in the log, a damaged frame would reset the
// player to nothing unseen. A log whose header does not read, or with a failing frame that frames of the
// same generation follow, is damaged. A failing or short frame at the very end is what a write cut short
// by a kill leaves (its transaction never committed), so it is not.
#pragma once

#include <string>

namespace eng {

struct WalCheck {
    bool damaged = false;
    std::string why; // what is wrong, for the log line
};

// The log at `walPath` (absent or empty: fine).
WalCheck checkWriteAheadLog(const std::string& walPath);

} // namespace eng
