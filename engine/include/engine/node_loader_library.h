// Registered class names -> loaders. A new library already knows the standard kinds (Node, Layer,
// LayerColor, Sprite, SpriteBatchNode, Label, LabelAtlas, Menu, MenuItemImage, Slider); the game adds its
// screen and unit classes, e.g. library.registerClass<MenuLayer>("MenuLayer").
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node_loader.h"

namespace eng {

class NodeLoaderLibrary {
public:
    explicit NodeLoaderLibrary(bool withStandardKinds = true);
    ~NodeLoaderLibrary();
    NodeLoaderLibrary(const NodeLoaderLibrary&) = delete;
    NodeLoaderLibrary& operator=(const NodeLoaderLibrary&) = delete;

    // Replaces a loader registered under the same name. A null loader is refused with a log line.
    void registerLoader(const std::string& className, std::unique_ptr<NodeLoader> loader);
    template <typename T> void registerClass(const std::string& className) {
        registerLoader(className, std::make_unique<ClassLoader<T>>());
    }
    void unregisterLoader(const std::string& className);
    // Null when nothing is registered under the name.
    NodeLoader* getLoader(const std::string& className) const;
    std::vector<std::string> registeredNames() const;

    void registerStandardKinds();

private:
    std::map<std::string, std::unique_ptr<NodeLoader>, std::less<>> loaders_;
};

} // namespace eng
