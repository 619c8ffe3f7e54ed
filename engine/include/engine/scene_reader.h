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
namespace scenefile {
struct SceneDocument;
}

// A scene file found and parsed once: trees are built from it later without looking for the file or
// reading it again (a pool that grows in the middle of a battle touches no disk). Empty when the file was
// missing or broken (the reader logged).
class SceneFile {
public:
    SceneFile();
    ~SceneFile();
    SceneFile(const SceneFile&);
    SceneFile& operator=(const SceneFile&);
    explicit operator bool() const { return doc_ != nullptr; }
    // The name it was asked by (as the log lines name it).
    const std::string& name() const { return name_; }

private:
    friend class SceneReader;
    std::string name_;
    std::shared_ptr<const scenefile::SceneDocument> doc_;
};

class SceneReader {
public:
    explicit SceneReader(NodeLoaderLibrary& library);
    ~SceneReader();

    // The root of the file's tree (autoreleased), its members bound and handlers resolved through
    // `owner` (or the root itself), its animation manager set as the root's user object. Null after one
    // log line naming the file on a missing or corrupt file, an unknown class or a wrong property.
    Node* readNodeGraphFromFile(const std::string& name, Ref* owner = nullptr);
    // The file looked for and parsed (or taken from the kept ones) now; empty after one log line.
    static SceneFile loadFile(const std::string& name);
    // A tree of a file loaded before, as readNodeGraphFromFile gives it, with no file looked for or read
    // (its frame lists are loaded again only if the frame cache was emptied since). Null after one log
    // line when `file` is empty or a node cannot be made.
    Node* readNodeGraph(const SceneFile& file, Ref* owner = nullptr);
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
