// SceneTable: the fixed table of scene ids and the builders the screens register.
#include "core/SceneTable.h"

#include "core/SceneIds.h"

#include <cstdio>
#include <map>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node_loader.h"
#include "engine/node_loader_library.h"
#include "engine/scene.h"
#include "engine/scene_reader.h"
#include "screens/ScreenList.h"
#include "state/GameValue.h"

namespace {

// Turns a scene id into a finished scene. A fixed table gives each id its class name and layout
// file, while a second, changeable table holds the function that builds it. Building looks up
// both, works out the file, runs the builder and names the scene after its class, and that name is
// how the running screen is recognised later. The builder table is filled from the screen list on
// first use and can be altered afterwards.
struct Screen {
    int id;
    const char* className;
    const char* file;
};

// Ids 1 and 12 to 14 (and every id not listed) build nothing.
constexpr Screen kScreens[] = {
    {SceneId::Logo, "GameLogo", ""},
    {SceneId::MainMenu, "MainMenuLayer", "ccbi/fengmian"},
    {SceneId::ModeSelect, "ModeLayer", "ccbi/changjingxuanze"},
    {SceneId::StageSelect, "StageLayer", "ccbi/guanka"},
    {SceneId::Battle, "GameLayer", "ccbi/changjing"},
    {SceneId::SoundSettings, "SetLayer", "ccbi/shengyinshezhi"},
    {SceneId::Help, "HelpAboutLayer", "ccbi/bangzhu"},
    {SceneId::About, "HelpAboutLayer", "ccbi/bangzhu"},
    {SceneId::ExitGame, "ExitLayer", "ccbi/tuichu"},
    {SceneId::ExitBattle, "ExitLayer", "ccbi/tuichu"},
    {SceneId::Shop, "GameShopLayer", "ccbi/shangdianjiemian"},
    {SceneId::Tutorial, "JiaoXueLayer", "ccbi/jiaoxue"},
};

// Returns null for an id outside the table; callers take that as "no screen here".
const Screen* findScreen(int id) {
    for (const Screen& s : kScreens)
        if (s.id == id)
            return &s;
    return nullptr;
}

// Keeps the factory rather than a loader, because each reading hands its loader over to a library
// and the next one needs a new loader.
SceneBuilder loaderBuilder(const char* className, ScreenLoaderFactory factory) {
    return [className, factory](const std::string& file) {
        return SceneTable::readScreen(className, file, factory());
    };
}

std::map<int, SceneBuilder> builtInBuilders() {
    std::map<int, SceneBuilder> table;
    for (const ScreenEntry& entry : screenList()) {
        const Screen* screen = findScreen(entry.id);
        if (!screen) {
            eng::log("SceneTable: scene %d takes no screen", entry.id);
        } else if (entry.loader) {
            table[entry.id] = loaderBuilder(screen->className, entry.loader);
        } else if (entry.buildInCode) {
            // Copied so that the stored function does not depend on the list entry; the file name
            // is ignored, since this screen is made in code.
            auto build = entry.buildInCode;
            table[entry.id] = [build](const std::string&) { return build(); };
        }
    }
    return table;
}

std::map<int, SceneBuilder>& builders() {
    static std::map<int, SceneBuilder> table = builtInBuilders();
    return table;
}

} // namespace

// Returns the builder that was in place, so a caller can put it back with a second call. An empty
// builder leaves the id without one, and build then logs that and returns null.
SceneBuilder SceneTable::setBuilder(int id, SceneBuilder builder) {
    SceneBuilder previous;
    auto it = builders().find(id);
    if (it != builders().end()) {
        previous = std::move(it->second);
        builders().erase(it);
    }
    if (builder)
        builders()[id] = std::move(builder);
    return previous;
}

const char* SceneTable::className(int id) {
    const Screen* screen = findScreen(id);
    return screen ? screen->className : nullptr;
}

std::string SceneTable::sceneFile(int id) {
    const Screen* screen = findScreen(id);
    if (!screen)
        return {};
    if (id != SceneId::StageSelect)
        return screen->file;
    // The map sets are numbered the other way round from their stage-list files.
    int m = GameValue::shareGameValue()->curMode;
    // Sets 0 and 2 change places and 1 stays: curMode 0 gives "ccbi/guanka3", 1 gives
    // "ccbi/guanka2" and 2 gives "ccbi/guanka1".
    if (m == 0)
        m = 2;
    else if (m == 2)
        m = 0;
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", screen->file, m + 1);
    return name;
}

eng::Scene* SceneTable::build(int id) {
    const Screen* screen = findScreen(id);
    if (!screen)
        return nullptr;
    auto it = builders().find(id);
    if (it == builders().end()) {
        eng::log("SceneTable: scene %d (%s) has no screen yet", id, screen->className);
        return nullptr;
    }
    eng::Scene* scene = it->second(sceneFile(id));
    // runningScreenClass reads this name back, so a scene from a replaced builder is also reported
    // under the table's class name.
    if (scene)
        scene->setName(screen->className);
    return scene;
}

eng::Scene* SceneTable::readScreen(const char* className, const std::string& file,
                                   std::unique_ptr<eng::NodeLoader> loader) {
    auto library = std::make_unique<eng::NodeLoaderLibrary>(true);
    library->registerLoader(className, std::move(loader));
    return eng::SceneReader::createSceneKeepingLibrary(std::move(library), file);
}

std::string SceneTable::runningScreenClass() {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    return running ? running->getName() : std::string();
}
