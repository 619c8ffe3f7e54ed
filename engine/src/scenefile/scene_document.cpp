// Reading the JSON of a scene file into its parsed form (the nodes, each common key through one table) and
// the cache of parsed files.
#include "scenefile/scene_document.h"

#include <json/reader.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/node.h"
#include "scenefile/scene_parser.h"

namespace eng::scenefile {
namespace {

// Turns the text of a scene file into a shared, read-only SceneDocument and keeps each good result
// in a process-wide map. loadDocument finds the full path, asks the map, and on a miss reads the
// file and hands its text to parseDocument. That walks the node tree first, then the sequences,
// and last checks the names that refer to sequences. Each reader passes false up to its caller, so
// a document comes back complete or not at all. One mutex guards the map.
constexpr int kMaxDepth = 64; // hostile files must not exhaust the stack

// The keys every node may have, each with how it is read into the node's description. The table's order
// is the order of the checks, so the first error reported is the same whatever order the file has.
// "children" is read by readNode itself.
struct CommonKey {
    const char* key;
    // Null marks a key that counts as known but that readCommon does not read.
    bool (*read)(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where);
};

// The field is a template argument, so each instance has the plain signature the table needs. An
// absent key never gets here, which leaves the default in place ("Node" for the type).
template <std::string NodeDesc::*Field>
bool text(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    return p.readString(v, n.*Field, where);
}

bool positionUnit(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    std::string t;
    if (!p.readString(v, t, where))
        return false;
    // At most one flag is set. With neither set, the position stays in points, which is also what
    // an empty text means.
    if (t == "relative")
        n.relativePosition = true;
    else if (t == "visible")
        n.visiblePosition = true;
    else if (!t.empty() && t != "points")
        return p.fail(where, "is \"points\", \"relative\" or \"visible\"");
    return true;
}

bool sizeUnit(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    std::string t;
    if (!p.readString(v, t, where))
        return false;
    if (t == "relative")
        n.relativeSize = true;
    else if (!t.empty() && t != "points")
        return p.fail(where, "is \"points\" or \"relative\"");
    return true;
}

bool pin(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    std::string t;
    if (!p.readString(v, t, where))
        return false;
    ScreenAnchor anchor;
    if (!parseScreenAnchor(t, anchor))
        return p.fail(where, "names no edge (\"left\", \"top\", \"topLeft\", ..., \"centre\")");
    n.pin = anchor;
    return true;
}

// true, or the margin in points to keep free around the fitted node.
bool fitScreen(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    // false leaves the optional empty, so the node is not fitted, while true stores a margin of 0;
    // readers must therefore test for presence, not for a non-zero value. Booleans are handled
    // first because readNumber takes only JSON numbers.
    if (v.isBool()) {
        if (v.asBool())
            n.fitScreen = 0.0f;
        return true;
    }
    float margin;
    if (!p.readNumber(v, margin, where))
        return false;
    // Written as a negation so that a NaN is refused too; margin < 0 would let it through.
    if (!(margin >= 0) || margin > 1000)
        return p.fail(where, "wants true, false or a margin of 0..1000 points");
    n.fitScreen = margin;
    return true;
}

template <std::optional<Vec2> NodeDesc::*Field>
bool point(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    float f[2];
    if (!p.readNumbers(v, f, 2, where))
        return false;
    n.*Field = Vec2(f[0], f[1]);
    return true;
}

bool contentSize(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    float f[2];
    if (!p.readNumbers(v, f, 2, where))
        return false;
    // Zero is allowed for either side.
    if (f[0] < 0 || f[1] < 0)
        return p.fail(where, "must not be negative");
    n.contentSize = Size(f[0], f[1]);
    return true;
}

template <std::optional<float> NodeDesc::*Field>
bool number(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    float x;
    if (!p.readNumber(v, x, where))
        return false;
    n.*Field = x;
    return true;
}

// Stands before "scaleX" and "scaleY" in the table, so a single axis overrides the common value
// wherever the keys stand in the file: "scale" 2 with "scaleY" 3 gives 2 by 3.
bool scaleBoth(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    float x;
    if (!p.readNumber(v, x, where))
        return false;
    n.scaleX = n.scaleY = x;
    return true;
}

bool visible(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    if (!v.isBool())
        return p.fail(where, "wants true or false");
    n.visible = v.asBool();
    return true;
}

// Both bounds are inclusive. A key given the full int range is in effect tested only for being a
// whole number that fits an int.
template <std::optional<int> NodeDesc::*Field, int Lo, int Hi>
bool whole(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    int i;
    if (!p.readInt(v, i, where, Lo, Hi))
        return false;
    n.*Field = i;
    return true;
}

bool color(Parser& p, const Json::Value& v, NodeDesc& n, const std::string& where) {
    Color3B c;
    if (!p.readColor(v, c, where))
        return false;
    n.color = c;
    return true;
}

const CommonKey kCommonKeys[] = {
    {"type", text<&NodeDesc::type>},
    {"class", text<&NodeDesc::className>},
    {"id", text<&NodeDesc::id>},
    {"member", text<&NodeDesc::member>},
    {"name", text<&NodeDesc::name>},
    {"handler", text<&NodeDesc::handler>},
    {"positionType", positionUnit},
    {"sizeType", sizeUnit},
    {"pin", pin},
    {"fitScreen", fitScreen},
    {"position", point<&NodeDesc::position>},
    {"anchor", point<&NodeDesc::anchor>},
    {"contentSize", contentSize},
    {"scale", scaleBoth},
    {"scaleX", number<&NodeDesc::scaleX>},
    {"scaleY", number<&NodeDesc::scaleY>},
    {"rotation", number<&NodeDesc::rotation>},
    {"visible", visible},
    {"opacity", whole<&NodeDesc::opacity, 0, 255>},
    {"tag", whole<&NodeDesc::tag, INT32_MIN, INT32_MAX>},
    {"zOrder", whole<&NodeDesc::zOrder, INT32_MIN, INT32_MAX>},
    {"color", color},
    {"children", nullptr},
};

// Covers "children" as well, which keeps that key out of extraKeys although its table entry has no
// reader.
bool isCommonKey(const std::string& key) {
    return std::any_of(std::begin(kCommonKeys), std::end(kCommonKeys),
                       [&](const CommonKey& k) { return key == k.key; });
}

} // namespace

Vec2 positionValue(const NodeDesc& desc, Vec2 value, const Size& parentSize) {
    // A value of (50, 25) in a parent of 400 by 200 gives (200, 50). The parent size has no effect
    // on the other two units.
    if (desc.relativePosition)
        return Vec2(value.x * parentSize.width / 100, value.y * parentSize.height / 100);
    if (desc.visiblePosition)
        return visiblePercent(value);
    return value;
}

void placeNode(Node* node, const NodeDesc& desc, Vec2 value, const Size& parentSize) {
    node->setPosition(positionValue(desc, value, parentSize));
    if (desc.pin)
        anchorToVisible(node, *desc.pin);
}

// Two passes: the first runs the table's readers over the keys that are there, the second collects
// the names the table lacks. An unknown key is no error here; it is only noted in extraKeys.
bool Parser::readCommon(NodeDesc& n, const std::string& where) {
    const Json::Value& j = n.json;
    for (const CommonKey& c : kCommonKeys) {
        // The isMember test is what makes the keys optional: looking up an absent key yields a
        // null value, which the readers would refuse as the wrong type. An explicit null in the
        // file is refused in just that way.
        if (c.read && j.isMember(c.key) && !c.read(*this, j[c.key], n, where + " \"" + c.key + "\""))
            return false;
    }
    for (const std::string& name : j.getMemberNames())
        if (!isCommonKey(name))
            n.extraKeys.push_back(name);
    return true;
}

// Appends the node and then its subtree, parent before children, so indices follow file order and
// the root is 0. The number in `where` is that index: "node 3" in the log is the fourth node of
// the file.
bool Parser::readNode(const Json::Value& v, int parent, int depth, SceneDocument& doc) {
    const std::string where = "node " + std::to_string(doc.nodes.size());
    // The root has depth 0, so 64 levels below it are accepted and the 65th is refused. The test
    // comes before the node is read or its children are visited.
    if (depth > kMaxDepth)
        return fail(where, "nodes nest too deep");
    if (!v.isObject())
        return fail(where, "is not an object");
    // Taken before the push_back below, so it is the slot this node will get.
    const int index = static_cast<int>(doc.nodes.size());
    {
        NodeDesc n;
        // A copy, so the description can still be read after the parsed JSON tree is gone.
        n.json = v;
        n.parent = parent;
        if (!readCommon(n, where))
            return false;
        doc.nodes.push_back(std::move(n));
    }
    // The parent is reached by index, since appending nodes may move the vector's storage and
    // would leave a held reference or pointer dangling.
    if (parent >= 0)
        doc.nodes[parent].children.push_back(index);
    if (!v.isMember("children"))
        return true;
    // Refers into the JSON tree, not into doc.nodes, so it stays valid while the recursion makes
    // that list grow.
    const Json::Value& children = v["children"];
    if (!children.isArray())
        return fail(where + " \"children\"", "wants an array of nodes");
    for (const Json::Value& child : children)
        if (!readNode(child, index, depth + 1, doc))
            return false;
    return true;
}

namespace {

// A local static is built on first use, and the language makes that initialisation thread-safe.
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
// The map holds one share of each document; removing an entry does not destroy a document that
// someone still holds.
std::map<std::string, std::shared_ptr<const SceneDocument>>& cache() {
    static std::map<std::string, std::shared_ptr<const SceneDocument>> c;
    return c;
}

} // namespace

// A linear search that gives the lowest index with that name, or -1.
int SceneDocument::findSequence(const std::string& name) const {
    for (size_t i = 0; i < sequences.size(); ++i)
        if (sequences[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const SceneDocument> parseDocument(const std::string& text, const std::string& nameForLog) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // One node level costs two JSON levels, the "children" array and the object in it. A node at
    // depth 64 thus sits 130 levels down, below this limit, and nodes slightly too deep are still
    // reported by readNode.
    builder["stackLimit"] = 200;
    Json::Value root;
    std::string errors;
    std::istringstream in(text);
    bool parsed = false;
    try {
        parsed = Json::parseFromStream(builder, in, &root, &errors);
    } catch (const std::exception& e) { // the reader throws past its nesting limit
        errors = e.what();
    }
    if (!parsed) {
        // Keeps the first two lines of the message, joined by a space below, so that the log entry
        // stays on one line. With no newline, npos + 1 wraps to 0, the second search also finds
        // nothing and the whole text is kept.
        std::string first = errors.substr(0, errors.find('\n', errors.find('\n') + 1));
        std::replace(first.begin(), first.end(), '\n', ' ');
        log("SceneReader: %s: not valid JSON: %s", printable(nameForLog, 4096).c_str(),
            printable(first).c_str());
        return nullptr;
    }
    auto doc = std::make_shared<SceneDocument>();
    // The name the caller gave, not the full path that is the key in the cache.
    doc->path = nameForLog;
    Parser p(nameForLog);
    if (!root.isObject()) {
        p.fail("the file", "is not a JSON object");
        return nullptr;
    }
    if (!root.isMember("root")) {
        p.fail("the file", "has no \"root\" node");
        return nullptr;
    }
    const Json::Value& atlases = root["atlases"];
    // A missing key reads as null, and looping over null runs zero times, so the list is optional.
    if (!atlases.isNull() && !atlases.isArray()) {
        p.fail("\"atlases\"", "wants an array of frame-list names");
        return nullptr;
    }
    for (const Json::Value& a : atlases) {
        std::string name;
        if (!p.readString(a, name, "\"atlases\""))
            return nullptr;
        doc->atlases.push_back(name);
    }
    // Must come before the sequences: readSequence gets the document with its node list complete
    // and can refer to nodes in it.
    if (!p.readNode(root["root"], -1, 0, *doc))
        return nullptr;
    const Json::Value& seqs = root["sequences"];
    if (!seqs.isNull() && !seqs.isArray()) {
        p.fail("\"sequences\"", "wants an array");
        return nullptr;
    }
    for (const Json::Value& s : seqs)
        if (!p.readSequence(s, *doc))
            return nullptr;
    // Done after all sequences are read, so that one may name another that stands later in the
    // file.
    for (const Sequence& s : doc->sequences) {
        if (!s.next.empty() && doc->findSequence(s.next) < 0) {
            p.fail("sequence \"" + s.name + "\" \"next\"", "no sequence is named \"" + s.next + "\"");
            return nullptr;
        }
    }
    if (root.isMember("autoPlay")) {
        if (!p.readString(root["autoPlay"], doc->autoPlay, "\"autoPlay\""))
            return nullptr;
        if (doc->findSequence(doc->autoPlay) < 0) {
            p.fail("\"autoPlay\"", "no sequence is named \"" + doc->autoPlay + "\"");
            return nullptr;
        }
    }
    return doc;
}

std::shared_ptr<const SceneDocument> loadDocument(const std::string& name) {
    std::string path = FileUtils::instance().fullPathForFilename(name);
    // Screens name their files without the extension the reader adds ("ccbi/fengmian").
    if (path.empty() && std::filesystem::path(name).extension().empty())
        path = FileUtils::instance().fullPathForFilename(name + ".json");
    if (path.empty()) {
        log("SceneReader: %s: no such scene file", printable(name).c_str());
        return nullptr;
    }
    {
        // Held for the lookup only, so other threads do not wait while a file is read and parsed.
        std::lock_guard lock(cacheMutex());
        auto it = cache().find(path);
        if (it != cache().end())
            return it->second;
    }
    auto text = FileUtils::instance().readText(path, kSceneFileCap);
    if (!text) {
        log("SceneReader: %s: the scene file cannot be read", printable(name).c_str());
        return nullptr;
    }
    auto doc = parseDocument(*text, name);
    if (!doc)
        return nullptr; // a broken file is not kept: fixing it on disk takes effect
    std::lock_guard lock(cacheMutex());
    // Two threads that missed together both parse the file. The later one replaces the entry, and
    // the earlier document lives on with its holders.
    cache()[path] = doc;
    return doc;
}

size_t cachedDocumentCount() {
    std::lock_guard lock(cacheMutex());
    return cache().size();
}

// Documents already handed out stay valid; the next load of each file reads it from disk again.
void purgeDocumentCache() {
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

} // namespace eng::scenefile
