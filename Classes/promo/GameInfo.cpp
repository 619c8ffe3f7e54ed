// GameInfo: one list entry read from its dictionary.
#include "promo/GameInfo.h"

#include "engine/log.h"

namespace {
std::string text(const eng::ValueMap& entry, const char* key) {
    const eng::Value* value = entry.find(key);
    return value ? value->asString() : std::string();
}
} // namespace

GameInfo* GameInfo::create(const eng::ValueMap& entry) {
    GameInfo* info = eng::createNode<GameInfo>();
    if (!info)
        return nullptr;
    info->name = text(entry, "name");
    const eng::Value* id = entry.find("gameid");
    info->gameid = id ? id->asInt() : 0;
    info->size = text(entry, "size");
    info->introl = text(entry, "introl");
    if (info->introl.size() > kMaxIntroductionBytes) {
        // The list may come from the icon package; a text this long is not an introduction.
        eng::log("GameInfo: the introduction of game %d is %zu bytes long; cut to %zu", info->gameid,
                 info->introl.size(), kMaxIntroductionBytes);
        size_t cut = kMaxIntroductionBytes;
        while (cut > 0 && (static_cast<unsigned char>(info->introl[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
        info->introl.resize(cut);
    }
    info->url = text(entry, "url");
    info->apkname = text(entry, "apkname");
    return info;
}
