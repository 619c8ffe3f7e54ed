// Reading the promotion settings document: the settings object of one game, as key/text pairs in the
// order the document lists them. The document comes from a server, so anything unexpected in it is
// logged and skipped rather than trusted.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace promo {

struct Setting {
    std::string key;
    std::string value;
};

// The most members of this game's object that are read; the rest are left out with one log line. A real
// document has a handful: each member is a setting the host reads, and each is one write to the store.
constexpr size_t kMaxSettings = 256;
// A key the store does not hold yet is taken only up to this length (one that it holds keeps working).
constexpr size_t kMaxNewKeyBytes = 64;

// The members of the object named "gameid<gameId>", in document order (the first kMaxSettings): integers as
// decimal text, strings as they are (whole, however long), booleans as "true"/"false". Members of any other
// type log "flag error" and are left out; so are names the game keeps its own progress under. A body that is
// not JSON logs "Read GridData Error~!!!!!!!!!" and reads as an empty document.
std::vector<Setting> readGameSettings(const std::string& body, int gameId);

// Settings keys the server may not write: the saved progress and the promotion's own bookkeeping.
bool isReservedSettingKey(const std::string& key);

} // namespace promo
