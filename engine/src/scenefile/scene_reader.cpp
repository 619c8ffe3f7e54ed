// Building node trees from parsed scene files, then binding members and handlers to the owner (or the
// root) and handing the tree its animation manager.
#include "engine/scene_reader.h"

#include <cstddef>
#include <vector>

#include "engine/animation_manager.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/node_loader_library.h"
#include "engine/scene.h"
#include "engine/scene_binding.h"
#include "engine/visible_rect.h"
#include "scenefile/scene_building.h"
#include "scenefile/scene_document.h"

namespace eng {
namespace {

using scenefile::NodeDesc;
using scenefile::SceneDocument;

// One build of a document into nodes.
class Builder {
public:
    // The doc, library and file name are held by reference and must outlive the builder. Both
    // vectors get one null slot per node description, and build() fills the slot with the same
    // index. placeInVisible() and bind() walk those slots, so they run only after build() has
    // returned a root.
    Builder(const SceneDocument& doc, NodeLoaderLibrary& library, const std::string& file)
        : doc_(doc), library_(library), file_(file), nodes_(doc.nodes.size(), nullptr),
          loaders_(doc.nodes.size(), nullptr) {}

    Node* build(int index, const Size& parentSize);
    // Once the whole tree stands: pinned nodes move with their edges of the visible rectangle, then
    // panels too large for it shrink (parents before children, so each sees its parents' final place).
    void placeInVisible();
    bool bind(Node* root, Ref* owner);
    std::vector<Node*>& nodes() { return nodes_; }
    NodeLoader* loaderOf(int index) const { return loaders_[index]; }

private:
    // Returns false so that bool callers can write "return fail(...)"; build() calls it and then
    // returns null itself. The empty size given to NodeProperties is a filler, as only the node's
    // description is wanted.
    bool fail(const NodeDesc& desc, const std::string& why) {
        log("SceneReader: %s: %s", printable(file_, 4096).c_str(),
            printable(NodeProperties(desc, file_, {}).describeNode() + ": " + why).c_str());
        return false;
    }
    bool applyCommon(Node* node, const NodeDesc& desc, const Size& parentSize);

    const SceneDocument& doc_;
    NodeLoaderLibrary& library_;
    const std::string& file_;
    // Index i here is index i in doc_.nodes, and the animation manager is handed this same order.
    std::vector<Node*> nodes_;
    std::vector<NodeLoader*> loaders_; // the loader that made each node
};

// Each field is optional: one the scene file leaves out keeps the value the node already has from
// its loader.
bool Builder::applyCommon(Node* node, const NodeDesc& d, const Size& parentSize) {
    if (d.anchor)
        node->setAnchorPoint(*d.anchor);
    if (d.contentSize) {
        // A relative size is a percentage of the parent's: 50 by 100 under a 480 by 320 parent
        // gives 240 by 320. It must be set before the children are built, as they measure against
        // it.
        Size s = *d.contentSize;
        if (d.relativeSize)
            s = Size(s.width * parentSize.width / 100, s.height * parentSize.height / 100);
        node->setContentSize(s);
    }
    if (d.position)
        node->setPosition(scenefile::positionValue(d, *d.position, parentSize));
    if (d.scaleX)
        node->setScaleX(*d.scaleX);
    if (d.scaleY)
        node->setScaleY(*d.scaleY);
    if (d.rotation)
        node->setRotation(*d.rotation);
    if (d.visible)
        node->setVisible(*d.visible);
    // The cast does no clamping, so the value must already lie in 0 to 255.
    if (d.opacity)
        node->setOpacity(static_cast<uint8_t>(*d.opacity));
    if (d.color)
        node->setColor(*d.color);
    if (d.tag)
        node->setTag(*d.tag);
    if (!d.name.empty())
        node->setName(d.name);
    return true;
}

void Builder::placeInVisible() {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const NodeDesc& d = doc_.nodes[i];
        if (!nodes_[i])
            continue;
        // Pinning goes before fitting, so the fit judges the node at its pinned place.
        if (d.pin)
            anchorToVisible(nodes_[i], *d.pin);
        if (d.fitScreen)
            fitInVisible(nodes_[i], *d.fitScreen);
    }
}

// Builds one description and, by recursion, its children. Null at any depth gives up the whole
// tree, because each caller passes it upwards.
Node* Builder::build(int index, const Size& parentSize) {
    const NodeDesc& d = doc_.nodes[index];
    NodeLoader* kind = library_.getLoader(d.type);
    if (!kind) {
        fail(d, "unknown type \"" + d.type + "\"");
        return nullptr;
    }
    // A class name adds a second loader on top of the type's; the type must still be known, as its
    // loader checks and applies the type's own properties.
    NodeLoader* custom = nullptr;
    if (!d.className.empty()) {
        custom = library_.getLoader(d.className);
        if (!custom) {
            fail(d, "no loader is registered for the class \"" + d.className + "\"");
            return nullptr;
        }
    }
    // Extra keys are checked before anything is created. One loader owning the key is enough, so a
    // custom class can add properties its type does not know, while a misspelt key stops the
    // build.
    for (const std::string& key : d.extraKeys) {
        if (!kind->ownsProperty(key) && !(custom && custom->ownsProperty(key))) {
            fail(d, "unknown property \"" + key + "\" for a " + d.type);
            return nullptr;
        }
    }
    NodeProperties props(d, file_, parentSize);
    Node* node = nullptr;
    if (custom) {
        node = custom->createNode(props);
        if (!node) {
            fail(d, "the class \"" + d.className + "\" could not be made");
            return nullptr;
        }
        // The type's properties go on first and the class's second, so the class has the last word
        // where both set the same thing. If both names lead to the same loader, this pass is
        // skipped.
        if (custom != kind && (!kind->applyProperties(node, props) || !custom->applyProperties(node, props)))
            return nullptr;
    } else {
        node = kind->createNode(props);
        if (!node)
            return nullptr;
    }
    // Runs after the loaders, so a size or colour written in the scene file replaces one a loader
    // has set.
    applyCommon(node, d, parentSize);
    nodes_[index] = node;
    // The most specific loader is remembered: bind() asks it first to take a handler, and the load
    // listeners are given the root's.
    loaders_[index] = custom ? custom : kind;

    for (int childIndex : d.children) {
        // The child is measured against this node's content size as it stands now, after loaders
        // and common fields.
        Node* child = build(childIndex, node->getContentSize());
        if (!child)
            return nullptr;
        const NodeDesc& cd = doc_.nodes[childIndex];
        node->addChild(child, cd.zOrder.value_or(0));
    }
    return node;
}

// The owner is preferred and the root is the fallback. A null owner fails the cast and also ends
// at the root. The target is set to the root even when the root lacks the interface, so callers
// must test the returned pointer first.
template <typename I> I* interfaceOf(Ref* owner, Node* root, Ref*& target) {
    if (auto* i = dynamic_cast<I*>(owner)) {
        target = owner;
        return i;
    }
    target = root;
    return dynamic_cast<I*>(root);
}

bool Builder::bind(Node* root, Ref* owner) {
    Ref* memberTarget = nullptr;
    Ref* handlerTarget = nullptr;
    // Members and handlers are looked up separately: an owner that only resolves handlers leaves
    // the members to the root.
    MemberBinder* binder = interfaceOf<MemberBinder>(owner, root, memberTarget);
    HandlerResolver* resolver = interfaceOf<HandlerResolver>(owner, root, handlerTarget);
    for (size_t i = 0; i < doc_.nodes.size(); ++i) {
        const NodeDesc& d = doc_.nodes[i];
        // A member that cannot be bound is logged and the tree is still delivered, unlike a
        // refused handler below.
        if (!d.member.empty()) {
            if (!binder)
                log("SceneReader: %s: member \"%s\" has no owner that binds members",
                    printable(file_, 4096).c_str(), printable(d.member).c_str());
            else if (!binder->onAssignMember(memberTarget, d.member, nodes_[i]))
                log("SceneReader: %s: member \"%s\" was not bound by its owner",
                    printable(file_, 4096).c_str(), printable(d.member).c_str());
        }
        if (d.handler.empty())
            continue;
        // A menu item gets the name before the handler is looked up, so it keeps it even if
        // nothing resolves.
        if (auto* item = dynamic_cast<MenuItem*>(nodes_[i]))
            item->setHandlerName(d.handler);
        Handler h = resolver ? resolver->onResolveHandler(handlerTarget, d.handler) : nullptr;
        if (!h) {
            log("SceneReader: %s: handler \"%s\" resolves to none", printable(file_, 4096).c_str(),
                printable(d.handler).c_str());
            continue;
        }
        NodeLoader* kind = library_.getLoader(d.type);
        // The loader that made the node is asked first, then the one for its type, so a custom
        // class need not handle what its type already can. If both refuse, the read fails.
        if (!loaders_[i]->assignHandler(nodes_[i], handlerTarget, h) &&
            !(kind && kind->assignHandler(nodes_[i], handlerTarget, h)))
            return fail(d, "a " + d.type + " takes no \"handler\"");
    }
    return true;
}

} // namespace

SceneFile::SceneFile() = default;
SceneFile::~SceneFile() = default;
// Copies share one parsed document through doc_.
SceneFile::SceneFile(const SceneFile&) = default;
SceneFile& SceneFile::operator=(const SceneFile&) = default;

SceneReader::SceneReader(NodeLoaderLibrary& library) : library_(library) {}
SceneReader::~SceneReader() = default;

SceneFile SceneReader::loadFile(const std::string& name) {
    SceneFile file;
    // The name is stored even if loading fails, so readNodeGraph() can still say which file was
    // meant.
    file.name_ = name;
    file.doc_ = scenefile::loadDocument(name);
    return file;
}

Node* SceneReader::readNodeGraphFromFile(const std::string& name, Ref* owner) {
    SceneFile file = loadFile(name);
    return file ? readNodeGraph(file, owner) : nullptr; // a missing or broken file was logged
}

Node* SceneReader::readNodeGraph(const SceneFile& file, Ref* owner) {
    const std::string& name = file.name_;
    if (!file) {
        log("SceneReader: %s: the scene file was not loaded", printable(name).c_str());
        return nullptr;
    }
    const std::shared_ptr<const SceneDocument>& doc = file.doc_;
    // Atlases are loaded before any node is made, and a failure here ends the read with nothing
    // built.
    if (!scenefile::loadAtlases(doc->atlases, name))
        return nullptr;

    Builder builder(*doc, library_, name);
    // Description 0 is the root. Its parent size is the window's, so percentages on the root are
    // shares of the window.
    Node* root = builder.build(0, Context::instance().getWinSize());
    if (!root)
        return nullptr;
    builder.placeInVisible();
    if (!builder.bind(root, owner))
        return nullptr;

    // Tracks refer to nodes by index in the document, and builder.nodes() has the same order, so
    // the manager can pair them without a search.
    auto manager = makeRef<AnimationManager>(doc, root, builder.nodes());
    root->setUserObject(manager);
    // Replaced only by a read that gets this far; a failed one leaves the previous manager in
    // place.
    animationManager_ = manager;
    // Starts before the listeners are told, so onNodeLoaded() finds the opening sequence already
    // running.
    if (!doc->autoPlay.empty())
        manager->runAnimationsForSequenceNamed(doc->autoPlay);

    // Root first (it sets itself up), then an owner that is a different object; each is told once.
    if (auto* listener = dynamic_cast<NodeLoadedListener*>(root))
        listener->onNodeLoaded(root, builder.loaderOf(0));
    if (auto* listener = dynamic_cast<NodeLoadedListener*>(owner); listener && owner != root)
        listener->onNodeLoaded(root, builder.loaderOf(0));
    return root;
}

namespace {
// A scene that keeps the loader library its tree was read with.
class LibraryScene : public Scene {
public:
    void keep(std::unique_ptr<NodeLoaderLibrary> library) { library_ = std::move(library); }

private:
    std::unique_ptr<NodeLoaderLibrary> library_;
};

// A null root passes straight through without a log line here.
template <typename S> S* sceneAround(Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    S* scene = createNode<S>();
    if (!scene) {
        log("SceneReader: %s: the scene could not be made", printable(name).c_str());
        return nullptr;
    }
    scene->addChild(root);
    return scene;
}
} // namespace

Scene* SceneReader::createSceneWithNodeGraphFromFile(const std::string& name, Ref* owner) {
    return sceneAround<Scene>(readNodeGraphFromFile(name, owner), name);
}

Scene* SceneReader::createSceneKeepingLibrary(std::unique_ptr<NodeLoaderLibrary> library,
                                              const std::string& name, Ref* owner) {
    if (!library) {
        log("SceneReader: %s: no loader library given", printable(name).c_str());
        return nullptr;
    }
    // The temporary reader refers to the library only during this statement. Ownership moves to
    // the scene afterwards, which leaves the library object at the same address. If no scene was
    // made, the library is freed on return.
    LibraryScene* scene =
        sceneAround<LibraryScene>(SceneReader(*library).readNodeGraphFromFile(name, owner), name);
    if (scene)
        scene->keep(std::move(library));
    return scene;
}

size_t SceneReader::cachedFileCount() {
    return scenefile::cachedDocumentCount();
}
// A SceneFile already loaded shares ownership of its document, so it stays usable after a purge.
void SceneReader::purgeCache() {
    scenefile::purgeDocumentCache();
}

} // namespace eng
