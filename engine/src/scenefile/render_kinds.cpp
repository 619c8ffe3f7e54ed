// Loaders of the standard kinds drawn by the rendering part: LayerColor, Sprite, SpriteBatchNode, Label,
// LabelAtlas; frame lists and sprite frames for the reader and the animation tracks.
#include "engine/log.h"
#include "engine/node.h"
#include "engine/node_loader_library.h"
#include "scenefile/scene_building.h"

namespace eng::scenefile {

void registerRenderKinds(NodeLoaderLibrary&) {}

bool loadAtlases(const std::vector<std::string>& atlases, const std::string& file) {
    if (atlases.empty()) return true;
    log("SceneReader: %s: frame lists cannot be loaded yet", file.c_str());
    return false;
}

bool showSpriteFrame(Node*, const std::string& frameName, const std::string& file) {
    log("SceneReader: %s: sprite frame \"%s\" cannot be shown yet", file.c_str(), frameName.c_str());
    return false;
}

}  // namespace eng::scenefile
