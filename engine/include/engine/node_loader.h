// How one kind of node is made from a scene file: a loader creates the object and sets the properties of
// its kind. The reader sets the properties every node has (position, scale, ...) itself; a loader only
// reads the keys it owns, through NodeProperties.
#pragma once

#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/handler.h"
#include "engine/node.h"

namespace eng {

namespace scenefile {
struct NodeDesc;
}

// The properties of one node of a scene file, read-only. Getters return false (and log one line naming
// the file, the node and the key) when the key is present with a value of the wrong form; an absent key
// leaves `out` untouched and returns true, so defaults are written as the initial value of `out`.
class NodeProperties {
public:
    NodeProperties(const scenefile::NodeDesc& desc, const std::string& file, const Size& parentSize);

    bool has(std::string_view key) const;
    bool getString(std::string_view key, std::string& out) const;
    bool getFloat(std::string_view key, float& out) const;
    bool getInt(std::string_view key, int& out) const;
    bool getBool(std::string_view key, bool& out) const;
    // [x, y] / [w, h] / [r, g, b] (0..255).
    bool getVec2(std::string_view key, Vec2& out) const;
    bool getSize(std::string_view key, Size& out) const;
    bool getColor(std::string_view key, Color3B& out) const;

    // One log line about a wrong property; returns false so loaders can `return props.fail(...)`.
    bool fail(std::string_view key, std::string_view why) const;

    const std::string& getFile() const { return file_; }
    // The parent's content size (the design size for the root): what relative values are fractions of.
    const Size& getParentSize() const { return parentSize_; }
    // The node's "id", "name" or kind, for log lines.
    std::string describeNode() const;

private:
    const scenefile::NodeDesc& desc_;
    const std::string& file_;
    Size parentSize_;
};

class NodeLoader {
public:
    virtual ~NodeLoader() = default;

    // A new node (autoreleased) with the properties of this loader's kind set; null after a log line when
    // one is wrong.
    virtual Node* createNode(const NodeProperties& props) = 0;
    // Sets this kind's properties on a node another loader created (a custom class of this kind); false
    // after a log line when the node is not of this kind or a property is wrong.
    virtual bool applyProperties(Node* node, const NodeProperties& props) { return true; }
    // Keys this loader reads; any other key that is not a common one makes the file fail (a typo).
    virtual bool ownsProperty(std::string_view key) const { return false; }
    // Wires a resolved "handler" to the node (menu items); false when this kind takes no handler.
    virtual bool assignHandler(Node* node, Ref* target, Handler handler) { return false; }
};

// The loader of a game class: creates T::create(); its kind's properties are set by the loader of the
// node's "type" (see docs/scene-format.md).
template <typename T> class ClassLoader : public NodeLoader {
public:
    Node* createNode(const NodeProperties&) override { return T::create(); }
};

} // namespace eng
