// The battle's scene-file reading.
#include "battle/BattleScenes.h"

#include "engine/animation_manager.h"
#include "engine/node.h"
#include "engine/node_loader_library.h"
#include "engine/scene_reader.h"

eng::Node* readBattleScene(const std::string& file) {
    // Built on the first call and shared by later ones; the reader is made anew for each file.
    static eng::NodeLoaderLibrary library(true);
    eng::SceneReader reader(library);
    return reader.readNodeGraphFromFile(file);
}

eng::AnimationManager* animationOf(eng::Node* root) {
    // Passes null through, so a failed read can be handed straight in.
    return root ? eng::AnimationManager::fromNode(root) : nullptr;
}
