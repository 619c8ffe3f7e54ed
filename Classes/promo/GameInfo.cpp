// GameInfo: one list entry read from its dictionary.
#include "promo/GameInfo.h"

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
    info->url = text(entry, "url");
    info->apkname = text(entry, "apkname");
    return info;
}
