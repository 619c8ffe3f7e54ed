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

// The members of the object named "gameid<gameId>", in document order: integers as decimal text,
// strings as they are (whole, however long), booleans as "true"/"false". Members of any other type log
// "flag error" and are left out; so are names the game keeps its own progress under. A body that is not
// JSON logs "Read GridData Error~!!!!!!!!!" and reads as an empty document.
std::vector<Setting> readGameSettings(const std::string& body, int gameId);

// Settings keys the server may not write: the saved progress and the promotion's own bookkeeping.
bool isReservedSettingKey(const std::string& key);

} // namespace promo
