// One recommended game of the promotion list ("moregame.plist"): only its fields are used, it is never
// drawn. Kept by MoreGame's gameList.
#pragma once

#include <string>

#include "engine/sprite.h"
#include "engine/value.h"

class GameInfo : public eng::Sprite {
public:
    // From one "game%d" dictionary of the list; missing keys read as empty text or 0.
    static GameInfo* create(const eng::ValueMap& entry);

    std::string name;
    int gameid = 0;
    std::string size;    // the package's length in bytes, decimal text
    std::string introl;  // the introduction shown on the list page
    std::string url;     // where the package is downloaded from
    std::string apkname; // the package's file name in the storage folder

    // Longer introductions are cut (at a character boundary) with a log line: the text box scrolls, but
    // its label is one picture of every line.
    static constexpr size_t kMaxIntroductionBytes = 4096;
    static constexpr size_t kMaxIntroductionLines = 64;

    GameInfo() = default;
};
