// StateDump: JsonCpp tree of the shell's state plus the registered sections.
#include "StateDump.h"

#include <json/writer.h>

#include <fstream>
#include <map>

#include "Game.h"
#include "GameValue.h"
#include "SceneTable.h"
#include "engine/log.h"

namespace {
// Gathers the shell's state into one JSON object and writes it out as indented text. Collecting
// puts the scene id and screen class in first, then the shared GameValue fields, then whatever the
// registered sections return when called, so each dump shows the values of that moment. The
// sections live in a function-local table, created on first use, so other code can register before
// or after the first dump.
std::map<std::string, std::function<Json::Value()>>& sections() {
    static std::map<std::string, std::function<Json::Value()>> table;
    return table;
}

// Each field under its name in the code.
Json::Value gameValueJson(const GameValue& v) {
    Json::Value out(Json::objectValue);
    out["curStage"] = v.curStage;
    out["limitStage"] = v.limitStage;
    out["musicVolume"] = v.musicVolume;
    out["soundOn"] = v.soundOn;
    out["effectVolume"] = v.effectVolume;
    out["effectOn"] = v.effectOn;
    out["leaveBattle"] = v.leaveBattle;
    out["resolutionKind"] = v.resolutionKind;
    out["money"] = v.money;
    out["moneyChanged"] = v.moneyChanged;
    Json::Value magic(Json::arrayValue);
    for (bool item : v.openMagic)
        magic.append(item);
    out["openMagic"] = magic;
    out["curMode"] = v.curMode;
    out["logoList"] = v.logoList;
    out["openAll"] = v.openAll;
    out["tutorialShown"] = v.tutorialShown;
    out["usePng"] = v.usePng;
    out["edition"] = v.edition;
    out["gameId"] = v.gameId;
    out["titleImage"] = v.titleImage;
    out["url"] = v.url;
    out["life"] = v.life;
    return out;
}
} // namespace

Json::Value StateDump::collect() {
    Json::Value root(Json::objectValue);
    // Read without shareGame(): a dump must never start the game.
    root["curSceneId"] = Game::peekGame()->curSceneId;
    root["screen"] = SceneTable::runningScreenClass();
    Json::Value values = gameValueJson(*GameValue::shareGameValue());
    // The fields go to the top level of the dump, not under an object of their own.
    for (const std::string& name : values.getMemberNames())
        root[name] = values[name];
    // Sections run last and in name order; one named like a field, such as "money", replaces that
    // field's value.
    for (const auto& [name, section] : sections())
        root[name] = section();
    return root;
}

bool StateDump::writeFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        eng::log("StateDump: cannot write \"%s\"", path.c_str());
        return false;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    out << Json::writeString(builder, collect()) << "\n";
    // Closing flushes the buffered text, so a write error such as a full disk may show only now;
    // hence the second check of the stream.
    out.close();
    if (!out) {
        eng::log("StateDump: writing \"%s\" failed", path.c_str());
        return false;
    }
    return true;
}

// Registering a name again replaces its section, and an empty function removes it.
void StateDump::setSection(const std::string& name, std::function<Json::Value()> section) {
    if (section)
        sections()[name] = std::move(section);
    else
        sections().erase(name);
}
