// Pieces of tree building that depend on other parts of the layer: the standard kinds' loaders and the
// frame lists a file names.
#pragma once

#include <string>
#include <vector>

#include "engine/ref_ptr.h"

namespace eng {
class NodeLoaderLibrary;
}

namespace eng::scenefile {

// Node, Layer, Menu, MenuItemImage, Slider.
void registerInputKinds(NodeLoaderLibrary& library);
// LayerColor, Sprite, SpriteBatchNode, Label, LabelAtlas.
void registerRenderKinds(NodeLoaderLibrary& library);
// Loads the frame lists into the sprite-frame cache (once each); false after a log line naming `file`.
bool loadAtlases(const std::vector<std::string>& atlases, const std::string& file);

} // namespace eng::scenefile

namespace eng {
class Action;
class AnimationManager;
class Node;
} // namespace eng

namespace eng::scenefile {

// Shows the named frame of the sprite-frame cache on a sprite; false after a log line naming `file` when
// the node is not a sprite or the cache has no such frame.
bool showSpriteFrame(Node* node, const std::string& frameName, const std::string& file);
// Keeps a sequence moving every frame: an action on the root, so it pauses with the root. Started when
// a sequence starts unless already there; it ends itself when nothing runs. `kept` is the manager's own
// driver, started again each time rather than made anew.
void ensureAnimationDriver(Node* root, AnimationManager* manager, RefPtr<Action>& kept);

} // namespace eng::scenefile
