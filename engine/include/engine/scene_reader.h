// Reads scene files (our JSON schema, docs/scene-format.md) into node trees. Each file is parsed once
// and kept by full path; every later read builds nodes from the kept form, which makes spawning a unit
// from its body file cheap.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/ref_ptr.h"

namespace eng {

class AnimationManager;
class Node;
class NodeLoaderLibrary;
class Ref;
class Scene;

class SceneReader {
public:
    explicit SceneReader(NodeLoaderLibrary& library);
    ~SceneReader();

    // The root of the file's tree (autoreleased), its members bound and handlers resolved through
    // `owner` (or the root itself), its animation manager set as the root's user object. Null after one
    // log line naming the file on a missing or corrupt file, an unknown class or a wrong property.
    Node* readNodeGraphFromFile(const std::string& name, Ref* owner = nullptr);
    // The root inside a new Scene (autoreleased); null as above.
    Scene* createSceneWithNodeGraphFromFile(const std::string& name, Ref* owner = nullptr);
    // The same, read through `library`, which the scene then keeps for as long as it lives (a screen's
    // own loaders, in case one is asked again later). Null as above; the library goes with the failure.
    static Scene* createSceneKeepingLibrary(std::unique_ptr<NodeLoaderLibrary> library,
                                            const std::string& name, Ref* owner = nullptr);

    // The animation manager of the last file read (null before a successful read).
    AnimationManager* getAnimationManager() const { return animationManager_.get(); }

    // The kept parsed files: how many, and dropping them (content changed on disk, tests).
    static size_t cachedFileCount();
    static void purgeCache();

private:
    NodeLoaderLibrary& library_;
    RefPtr<AnimationManager> animationManager_;
};

} // namespace eng
