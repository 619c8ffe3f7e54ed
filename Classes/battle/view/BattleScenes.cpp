// The battle's scene-file reading. Bodies are read at every spawn, so where each name was found is kept:
// the search through the resource folders is done once per name. The effects' pools keep a loaded file
// and build from it, touching no disk as they grow.
#include "battle/view/BattleScenes.h"

#include <unordered_map>

#include "engine/animation_manager.h"
#include "engine/file_utils.h"
#include "engine/node.h"
#include "engine/node_loader_library.h"
#include "engine/scene_reader.h"

namespace {
const std::string& whereIs(const std::string& file) {
    static std::unordered_map<std::string, std::string> found;
    auto it = found.find(file);
    if (it != found.end())
        return it->second;
    eng::FileUtils& files = eng::FileUtils::instance();
    std::string path = files.fullPathForFilename(file);
    if (path.empty())
        path = files.fullPathForFilename(file + ".json");
    if (path.empty())
        return file; // not kept: the reader says what is missing, and a file added later is found
    return found.emplace(file, path).first->second;
}

eng::NodeLoaderLibrary& battleLoaders() {
    static eng::NodeLoaderLibrary library(true);
    return library;
}
} // namespace

eng::Node* readBattleScene(const std::string& file) {
    eng::SceneReader reader(battleLoaders());
    return reader.readNodeGraphFromFile(whereIs(file));
}

eng::SceneFile loadBattleScene(const std::string& file) {
    return eng::SceneReader::loadFile(whereIs(file));
}

eng::Node* readBattleScene(const eng::SceneFile& file) {
    eng::SceneReader reader(battleLoaders());
    return reader.readNodeGraph(file);
}

eng::AnimationManager* animationOf(eng::Node* root) {
    return root ? eng::AnimationManager::fromNode(root) : nullptr;
}
