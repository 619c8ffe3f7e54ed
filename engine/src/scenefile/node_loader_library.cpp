// The registry of loaders by class name.
#include "engine/node_loader_library.h"

#include "engine/log.h"
#include "scenefile/scene_building.h"

namespace eng {

// Keeps one owned loader per class name. The constructor can fill the table with the standard
// kinds, and a later registration under the same name replaces the entry, so a program can put its
// own loader in place of a standard one.
NodeLoaderLibrary::NodeLoaderLibrary(bool withStandardKinds) {
    if (withStandardKinds)
        registerStandardKinds();
}

NodeLoaderLibrary::~NodeLoaderLibrary() = default;

void NodeLoaderLibrary::registerLoader(const std::string& className, std::unique_ptr<NodeLoader> loader) {
    if (!loader || className.empty()) {
        log("NodeLoaderLibrary: refused to register %s for \"%s\"", loader ? "a loader" : "a null loader",
            printable(className).c_str());
        return;
    }
    // Replacing an entry destroys the old loader, and pointers that getLoader() gave out for it
    // become invalid.
    loaders_[className] = std::move(loader);
}

void NodeLoaderLibrary::unregisterLoader(const std::string& className) {
    loaders_.erase(className);
}

// Null for an unknown name.
NodeLoader* NodeLoaderLibrary::getLoader(const std::string& className) const {
    auto it = loaders_.find(className);
    return it == loaders_.end() ? nullptr : it->second.get();
}

std::vector<std::string> NodeLoaderLibrary::registeredNames() const {
    std::vector<std::string> names;
    for (const auto& [name, loader] : loaders_)
        names.push_back(name);
    return names;
}

void NodeLoaderLibrary::registerStandardKinds() {
    scenefile::registerInputKinds(*this);
    scenefile::registerRenderKinds(*this);
}

} // namespace eng
