// GameInfo: one list entry read from its dictionary.
#include "promo/GameInfo.h"

#include "promo/PromoText.h"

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
    // The list may come from the icon package; a text this long is not an introduction.
    info->introl = promo::shownText(text(entry, "introl"), kMaxIntroductionBytes, kMaxIntroductionLines,
                                    "the introduction of game " + std::to_string(info->gameid));
    info->url = text(entry, "url");
    info->apkname = text(entry, "apkname");
    return info;
}
