// The parsed form of a scene file: a flat list of node descriptions in file order (root first) with
// their common properties already read, and the animation sequences with node references resolved to
// indices into that list. Built once per file and shared by every tree built from it.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/visible_rect.h"
#include "scenefile/scene_easing.h"

namespace eng {
class Node;
}

namespace eng::scenefile {

struct NodeDesc {
    std::string type = "Node"; // the standard kind whose properties the node has
    std::string className;     // a registered custom class, or ""
    std::string id, member, name, handler;
    Json::Value json;                   // the whole node object: kind-specific keys are read from it
    std::vector<std::string> extraKeys; // keys that are not common ones, checked against the loaders

    std::optional<Vec2> position;
    bool relativePosition = false;   // position (and position keys) in percent of the parent size
    bool visiblePosition = false;    // position (and position keys) in percent of the visible rectangle
    std::optional<ScreenAnchor> pin; // the edges of the visible rectangle the node keeps its distance to
    std::optional<float> fitScreen;  // shrunk to fit inside the visible rectangle (less this margin)
    std::optional<Vec2> anchor;
    std::optional<Size> contentSize;
    bool relativeSize = false;
    std::optional<float> scaleX, scaleY, rotation;
    std::optional<bool> visible;
    std::optional<int> opacity, tag, zOrder;
    std::optional<Color3B> color;

    int parent = -1;
    std::vector<int> children;
};

// A position value of a node's description (as the file gives it, or a position key of a sequence) in
// points of the parent's space: percent of the parent's size or of the visible rectangle as its unit says.
Vec2 positionValue(const NodeDesc& desc, Vec2 value, const Size& parentSize);
// Puts an attached node at such a value, then moves it with the edges it is pinned to (sequences).
void placeNode(Node* node, const NodeDesc& desc, Vec2 value, const Size& parentSize);

enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Color, SpriteFrame };

struct Keyframe {
    float time = 0;
    float v[3] = {0, 0, 0}; // numbers of the value (x/y, sx/sy, degrees, opacity, r/g/b, visible 0/1)
    std::string frame;      // sprite-frame name
    Ease ease;
};

struct Track {
    int node = 0;
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys; // by time
};

struct Sequence {
    std::string name;
    float duration = 0;
    std::string next; // started when this one completes, after the callback; "" for none
    std::vector<Track> tracks;
};

struct SceneDocument {
    std::string path;
    std::vector<std::string> atlases;
    std::vector<NodeDesc> nodes;
    std::vector<Sequence> sequences;
    std::string autoPlay;

    int findSequence(const std::string& name) const;
};

// Null after one log line naming `nameForLog` when the text is not a valid scene file.
std::shared_ptr<const SceneDocument> parseDocument(const std::string& text, const std::string& nameForLog);
// Through FileUtils and the cache of parsed files (by full path).
std::shared_ptr<const SceneDocument> loadDocument(const std::string& name);
size_t cachedDocumentCount();
void purgeDocumentCache();

} // namespace eng::scenefile
