// The settings document through JsonCpp. JsonCpp hands an object's members back sorted by name, so the
// members are put back in document order by where each value starts in the text.
#include "promo/PromoSettings.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/log.h"

namespace promo {

namespace {

constexpr const char* kReserved[] = {
    "cur_limit_guan_0", "Money",        "haseShowJiaoXue",
    "isOpenMagic0",     "isOpenMagic1", "isOpenMagic2",
    "isOpenMagic3",     "lasttime",     "moreGame-package-version",
};

// The text a setting is stored as; false for a type that has none.
bool settingText(const Json::Value& value, std::string& out) {
    if (value.isBool()) {
        out = value.asBool() ? "true" : "false";
        return true;
    }
    if (value.isString()) {
        out = value.asString();
        return true;
    }
    // By the written form: JsonCpp also calls a real such as 5.0 an integer.
    if (value.type() == Json::intValue) {
        out = std::to_string(value.asLargestInt());
        return true;
    }
    if (value.type() == Json::uintValue) {
        out = std::to_string(value.asLargestUInt());
        return true;
    }
    // Reals, null, arrays and objects.
    return false;
}

} // namespace

bool isReservedSettingKey(const std::string& key) {
    return std::find(std::begin(kReserved), std::end(kReserved), key) != std::end(kReserved);
}

std::vector<Setting> readGameSettings(const std::string& body, int gameId) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(body.data(), body.data() + body.size(), &root, &errors);
    } catch (const Json::Exception&) {
        // JsonCpp throws rather than fails on nesting deeper than its limit.
        parsed = false;
    }
    if (!parsed) {
        eng::log("Read GridData Error~!!!!!!!!!");
        return {};
    }
    if (!root.isObject())
        return {};
    char name[32];
    std::snprintf(name, sizeof name, "gameid%d", gameId);
    const Json::Value* game = root.find(name, name + std::char_traits<char>::length(name));
    if (!game)
        return {};
    if (!game->isObject()) {
        eng::log("MoreGame: the settings member %s is not an object; nothing stored", name);
        return {};
    }

    struct Member {
        std::string key;
        const Json::Value* value;
    };
    std::vector<Member> members;
    for (auto it = game->begin(); it != game->end(); ++it)
        members.push_back({it.name(), &*it});
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        return a.value->getOffsetStart() < b.value->getOffsetStart();
    });

    if (members.size() > kMaxSettings) {
        eng::log("MoreGame: the settings document has %zu members for this game; only the first %zu are read",
                 members.size(), kMaxSettings);
        members.resize(kMaxSettings);
    }

    std::vector<Setting> settings;
    for (const Member& m : members) {
        std::string text;
        if (!settingText(*m.value, text)) {
            eng::log("flag error");
            continue;
        }
        if (isReservedSettingKey(m.key)) {
            eng::log("MoreGame: the settings document may not set \"%s\"; left as it was",
                     eng::printable(m.key).c_str());
            continue;
        }
        settings.push_back({m.key, std::move(text)});
    }
    return settings;
}

} // namespace promo
