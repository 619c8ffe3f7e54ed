// StateDump: JsonCpp tree of the shell's state plus the registered sections.
#include "core/StateDump.h"

#include "core/JsonFields.h"

#include <json/writer.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "app/ScreenDump.h"
#include "battle/BattleStateDump.h"
#include "battle/GameLayer.h"
#include "core/Game.h"
#include "core/SceneTable.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "state/GameValue.h"

namespace {
std::map<std::string, std::function<Json::Value()>>& sections() {
    static std::map<std::string, std::function<Json::Value()>> table;
    return table;
}

// Whether any of the box lies on the screen (the visible rectangle), not only touches its edge.
bool overlaps(const eng::Rect& box, const eng::Rect& screen) {
    return box.maxX() > screen.minX() && box.minX() < screen.maxX() && box.maxY() > screen.minY() &&
           box.minY() < screen.maxY();
}

// Every visible menu item of the scene on screen (its parents visible too) that shows at least in part:
// what a script may tap. Items waiting off screen (the build strip above it, the pause panel's) are left
// out.
void collectButtons(const eng::Node* node, bool shown, const eng::Rect& screen, Json::Value& out) {
    shown = shown && node->isVisible();
    if (!shown)
        return;
    if (const auto* item = dynamic_cast<const eng::MenuItem*>(node)) {
        eng::Size size = item->getContentSize();
        eng::Rect box = item->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
        if (!overlaps(box, screen))
            return;
        Json::Value b(Json::objectValue);
        b["handler"] = item->getHandlerName();
        b["tag"] = item->getTag();
        b["enabled"] = item->isEnabled();
        Json::Value rect(Json::arrayValue);
        for (float v : {box.minX(), box.minY(), box.size.width, box.size.height})
            rect.append(v);
        b["rect"] = rect;
        out.append(b);
    }
    for (const eng::Node* child : node->getChildren())
        collectButtons(child, shown, screen, out);
}
} // namespace

Json::Value StateDump::collect() {
    Json::Value root(Json::objectValue);
    // Read without shareGame(): a dump must never start the game.
    root["curSceneId"] = Game::peekGame()->curSceneId;
    root["screen"] = SceneTable::runningScreenClass();
    // The battle's fast-forward, outside its section: that section is the same at every speed.
    const GameLayer* layer = GameLayer::current();
    root["speed"] = layer ? layer->speed() : 1;
    GameValue::shareGameValue()->forEachField(JsonFieldWriter{root});
    Json::Value battle(Json::objectValue);
    // The battle on screen replaces this section with its own; after a battle, how it ended.
    writeBattleState(GameLayer::lastState(), battle);
    root["battle"] = battle;
    Json::Value buttons(Json::arrayValue);
    if (const eng::Scene* running = eng::Director::instance().getRunningScene())
        collectButtons(running, true, eng::Director::instance().getVisibleRect(), buttons);
    root["buttons"] = buttons;
    root["screenState"] = ScreenDump::screenState();
    for (const auto& [name, section] : sections())
        root[name] = section();
    return root;
}

namespace {
enum class Written { Whole, NotOpened, Failed };

// Writes `text` to `file` in place: whether it could be opened, and whether every write and the close
// went through.
Written writeWhole(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return Written::NotOpened;
    out << text;
    out.close();
    return out ? Written::Whole : Written::Failed;
}

bool logged(Written result, const std::string& shown) {
    if (result == Written::NotOpened)
        eng::log("StateDump: cannot write \"%s\"", shown.c_str());
    else if (result == Written::Failed)
        eng::log("StateDump: writing \"%s\" failed", shown.c_str());
    return result == Written::Whole;
}
} // namespace

bool StateDump::writeFile(const std::string& path) {
    namespace fs = std::filesystem;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    const std::string text = Json::writeString(builder, collect()) + "\n";
    const std::string shown = eng::printable(path, 4096);
    std::error_code ec;
    fs::path target(path);
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        target = fs::weakly_canonical(target, ec); // the file it names is replaced, the link kept
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return logged(writeWhole(target, text), shown); // a device or a pipe cannot be replaced
    // Written beside it and renamed over it: a reader polling the file finds the last dump or this one,
    // whole, never one half written.
    fs::path part = target;
    part += "." + std::to_string(std::random_device()()) + ".part"; // two games never share one
    if (!logged(writeWhole(part, text), shown)) {
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(part, ec);
        eng::log("StateDump: cannot put \"%s\" in place: %s", shown.c_str(), why.c_str());
        return false;
    }
    return true;
}

void StateDump::setSection(const std::string& name, std::function<Json::Value()> section) {
    if (section)
        sections()[name] = std::move(section);
    else
        sections().erase(name);
}
