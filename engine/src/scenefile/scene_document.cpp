// Reading the JSON of a scene file into its parsed form, and the cache of parsed files.
#include "scenefile/scene_document.h"

#include <json/reader.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng::scenefile {
namespace {

constexpr int kMaxDepth = 64; // hostile files must not exhaust the stack

const char* const kCommonKeys[] = {
    "type",         "class",   "id",          "member",   "name",  "handler", "position",
    "positionType", "anchor",  "contentSize", "sizeType", "scale", "scaleX",  "scaleY",
    "rotation",     "visible", "opacity",     "color",    "tag",   "zOrder",  "children"};

bool isCommonKey(const std::string& key) {
    return std::any_of(std::begin(kCommonKeys), std::end(kCommonKeys),
                       [&](const char* k) { return key == k; });
}

// Collects the first error and stops the parse there.
class Parser {
public:
    explicit Parser(const std::string& file) : file_(file) {}

    bool fail(const std::string& where, const std::string& why) {
        if (ok_)
            log("SceneReader: %s: %s: %s", file_.c_str(), where.c_str(), why.c_str());
        ok_ = false;
        return false;
    }
    bool ok() const { return ok_; }

    bool readNumbers(const Json::Value& v, float* out, int count, const std::string& where) {
        if (!v.isArray() || static_cast<int>(v.size()) != count)
            return fail(where, "wants an array of " + std::to_string(count) + " numbers");
        for (int i = 0; i < count; ++i) {
            if (!v[i].isNumeric())
                return fail(where, "wants an array of " + std::to_string(count) + " numbers");
            out[i] = v[i].asFloat();
        }
        return true;
    }
    bool readNumber(const Json::Value& v, float& out, const std::string& where) {
        if (!v.isNumeric())
            return fail(where, "wants a number");
        out = v.asFloat();
        return true;
    }
    bool readInt(const Json::Value& v, int& out, const std::string& where, int lo, int hi) {
        if (!v.isNumeric() || !v.isConvertibleTo(Json::intValue) ||
            v.asDouble() != static_cast<int>(v.asDouble()))
            return fail(where, "wants a whole number");
        out = v.asInt();
        if (out < lo || out > hi)
            return fail(where, "out of range");
        return true;
    }
    bool readString(const Json::Value& v, std::string& out, const std::string& where) {
        if (!v.isString())
            return fail(where, "wants a text");
        out = v.asString();
        return true;
    }
    bool readColor(const Json::Value& v, Color3B& out, const std::string& where) {
        float c[3];
        if (!readNumbers(v, c, 3, where))
            return false;
        for (float x : c)
            if (x < 0 || x > 255)
                return fail(where, "colour parts are 0..255");
        out = Color3B{static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
        return true;
    }

    bool readNode(const Json::Value& v, int parent, int depth, SceneDocument& doc);
    bool readSequence(const Json::Value& v, SceneDocument& doc);

private:
    bool readCommon(NodeDesc& n, const std::string& where);
    bool readKey(const Json::Value& v, TrackProperty property, Keyframe& key, const std::string& where);
    int resolveNode(const std::string& ref, const SceneDocument& doc) const;

    const std::string& file_;
    bool ok_ = true;
};

bool Parser::readCommon(NodeDesc& n, const std::string& where) {
    const Json::Value& j = n.json;
    auto text = [&](const char* key, std::string& out) {
        return !j.isMember(key) || readString(j[key], out, where + " \"" + key + "\"");
    };
    if (!text("type", n.type) || !text("class", n.className) || !text("id", n.id) ||
        !text("member", n.member) || !text("name", n.name) || !text("handler", n.handler))
        return false;
    auto kind = [&](const char* key, bool& relative) {
        std::string t;
        if (!text(key, t))
            return false;
        if (t == "relative")
            relative = true;
        else if (!t.empty() && t != "points")
            return fail(where + " \"" + key + "\"", "is \"points\" or \"relative\"");
        return true;
    };
    if (!kind("positionType", n.relativePosition) || !kind("sizeType", n.relativeSize))
        return false;
    auto key = [&](const char* k) { return where + " \"" + k + "\""; };
    float f[2];
    if (j.isMember("position")) {
        if (!readNumbers(j["position"], f, 2, key("position")))
            return false;
        n.position = Vec2(f[0], f[1]);
    }
    if (j.isMember("anchor")) {
        if (!readNumbers(j["anchor"], f, 2, key("anchor")))
            return false;
        n.anchor = Vec2(f[0], f[1]);
    }
    if (j.isMember("contentSize")) {
        if (!readNumbers(j["contentSize"], f, 2, key("contentSize")))
            return false;
        if (f[0] < 0 || f[1] < 0)
            return fail(key("contentSize"), "must not be negative");
        n.contentSize = Size(f[0], f[1]);
    }
    float x;
    if (j.isMember("scale")) {
        if (!readNumber(j["scale"], x, key("scale")))
            return false;
        n.scaleX = n.scaleY = x;
    }
    if (j.isMember("scaleX")) {
        if (!readNumber(j["scaleX"], x, key("scaleX")))
            return false;
        n.scaleX = x;
    }
    if (j.isMember("scaleY")) {
        if (!readNumber(j["scaleY"], x, key("scaleY")))
            return false;
        n.scaleY = x;
    }
    if (j.isMember("rotation")) {
        if (!readNumber(j["rotation"], x, key("rotation")))
            return false;
        n.rotation = x;
    }
    if (j.isMember("visible")) {
        if (!j["visible"].isBool())
            return fail(key("visible"), "wants true or false");
        n.visible = j["visible"].asBool();
    }
    int i;
    if (j.isMember("opacity")) {
        if (!readInt(j["opacity"], i, key("opacity"), 0, 255))
            return false;
        n.opacity = i;
    }
    if (j.isMember("tag")) {
        if (!readInt(j["tag"], i, key("tag"), INT32_MIN, INT32_MAX))
            return false;
        n.tag = i;
    }
    if (j.isMember("zOrder")) {
        if (!readInt(j["zOrder"], i, key("zOrder"), INT32_MIN, INT32_MAX))
            return false;
        n.zOrder = i;
    }
    if (j.isMember("color")) {
        Color3B c;
        if (!readColor(j["color"], c, key("color")))
            return false;
        n.color = c;
    }
    for (const std::string& name : j.getMemberNames())
        if (!isCommonKey(name))
            n.extraKeys.push_back(name);
    return true;
}

bool Parser::readNode(const Json::Value& v, int parent, int depth, SceneDocument& doc) {
    const std::string where = "node " + std::to_string(doc.nodes.size());
    if (depth > kMaxDepth)
        return fail(where, "nodes nest too deep");
    if (!v.isObject())
        return fail(where, "is not an object");
    const int index = static_cast<int>(doc.nodes.size());
    {
        NodeDesc n;
        n.json = v;
        n.parent = parent;
        if (!readCommon(n, where))
            return false;
        doc.nodes.push_back(std::move(n));
    }
    if (parent >= 0)
        doc.nodes[parent].children.push_back(index);
    if (!v.isMember("children"))
        return true;
    const Json::Value& children = v["children"];
    if (!children.isArray())
        return fail(where + " \"children\"", "wants an array of nodes");
    for (const Json::Value& child : children)
        if (!readNode(child, index, depth + 1, doc))
            return false;
    return true;
}

int Parser::resolveNode(const std::string& ref, const SceneDocument& doc) const {
    for (auto field : {&NodeDesc::id, &NodeDesc::member, &NodeDesc::name}) {
        for (size_t i = 0; i < doc.nodes.size(); ++i)
            if (doc.nodes[i].*field == ref)
                return static_cast<int>(i);
    }
    return -1;
}

bool Parser::readKey(const Json::Value& v, TrackProperty property, Keyframe& key, const std::string& where) {
    if (!v.isObject())
        return fail(where, "is not an object");
    if (!readNumber(v["time"], key.time, where + " \"time\""))
        return false;
    if (key.time < 0)
        return fail(where + " \"time\"", "must not be negative");
    const Json::Value& value = v["value"];
    const std::string vw = where + " \"value\"";
    switch (property) {
    case TrackProperty::Position:
        if (!readNumbers(value, key.v, 2, vw))
            return false;
        break;
    case TrackProperty::Scale:
        if (value.isNumeric())
            key.v[0] = key.v[1] = value.asFloat();
        else if (!readNumbers(value, key.v, 2, vw))
            return false;
        break;
    case TrackProperty::Rotation:
        if (!readNumber(value, key.v[0], vw))
            return false;
        break;
    case TrackProperty::Opacity: {
        int o;
        if (!readInt(value, o, vw, 0, 255))
            return false;
        key.v[0] = static_cast<float>(o);
        break;
    }
    case TrackProperty::Visible:
        if (!value.isBool())
            return fail(vw, "wants true or false");
        key.v[0] = value.asBool() ? 1 : 0;
        break;
    case TrackProperty::Color: {
        Color3B c;
        if (!readColor(value, c, vw))
            return false;
        key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b;
        break;
    }
    case TrackProperty::SpriteFrame:
        if (!readString(value, key.frame, vw))
            return false;
        break;
    }
    if (v.isMember("ease")) {
        std::string name;
        if (!readString(v["ease"], name, where + " \"ease\""))
            return false;
        if (!easeFromName(name, key.ease.kind))
            return fail(where + " \"ease\"", "unknown ease \"" + name + "\"");
    }
    if (v.isMember("rate")) {
        if (!readNumber(v["rate"], key.ease.rate, where + " \"rate\""))
            return false;
        if (key.ease.rate <= 0)
            return fail(where + " \"rate\"", "must be positive");
    }
    // Frames and visibility cannot blend: they switch at the key.
    if (property == TrackProperty::Visible || property == TrackProperty::SpriteFrame)
        key.ease.kind = EaseKind::Instant;
    return true;
}

bool Parser::readSequence(const Json::Value& v, SceneDocument& doc) {
    Sequence seq;
    std::string where = "sequence " + std::to_string(doc.sequences.size());
    if (!v.isObject())
        return fail(where, "is not an object");
    if (!readString(v["name"], seq.name, where + " \"name\""))
        return false;
    where = "sequence \"" + seq.name + "\"";
    if (doc.findSequence(seq.name) >= 0)
        return fail(where, "is defined twice");
    if (!readNumber(v["duration"], seq.duration, where + " \"duration\""))
        return false;
    if (seq.duration < 0)
        return fail(where + " \"duration\"", "must not be negative");
    if (v.isMember("next") && !readString(v["next"], seq.next, where + " \"next\""))
        return false;
    const Json::Value& tracks = v["tracks"];
    if (!tracks.isNull() && !tracks.isArray())
        return fail(where + " \"tracks\"", "wants an array");
    static const std::pair<const char*, TrackProperty> kProperties[] = {
        {"position", TrackProperty::Position},      {"scale", TrackProperty::Scale},
        {"rotation", TrackProperty::Rotation},      {"opacity", TrackProperty::Opacity},
        {"visible", TrackProperty::Visible},        {"color", TrackProperty::Color},
        {"spriteFrame", TrackProperty::SpriteFrame}};
    for (Json::ArrayIndex t = 0; t < tracks.size(); ++t) {
        const Json::Value& tj = tracks[t];
        const std::string tw = where + " track " + std::to_string(t);
        if (!tj.isObject())
            return fail(tw, "is not an object");
        Track track;
        if (tj.isMember("node")) {
            std::string ref;
            if (!readString(tj["node"], ref, tw + " \"node\""))
                return false;
            track.node = resolveNode(ref, doc);
            if (track.node < 0)
                return fail(tw + " \"node\"", "no node has the id, member or name \"" + ref + "\"");
        }
        std::string property;
        if (!readString(tj["property"], property, tw + " \"property\""))
            return false;
        auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                               [&](const auto& p) { return property == p.first; });
        if (it == std::end(kProperties))
            return fail(tw + " \"property\"", "unknown property \"" + property + "\"");
        track.property = it->second;
        const Json::Value& keys = tj["keys"];
        if (!keys.isArray() || keys.empty())
            return fail(tw + " \"keys\"", "wants a non-empty array of keys");
        for (Json::ArrayIndex k = 0; k < keys.size(); ++k) {
            Keyframe key;
            if (!readKey(keys[k], track.property, key, tw + " key " + std::to_string(k)))
                return false;
            if (!track.keys.empty() && key.time < track.keys.back().time)
                return fail(tw + " key " + std::to_string(k), "keys must be in time order");
            track.keys.push_back(std::move(key));
        }
        seq.tracks.push_back(std::move(track));
    }
    doc.sequences.push_back(std::move(seq));
    return true;
}

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<const SceneDocument>>& cache() {
    static std::map<std::string, std::shared_ptr<const SceneDocument>> c;
    return c;
}

} // namespace

int SceneDocument::findSequence(const std::string& name) const {
    for (size_t i = 0; i < sequences.size(); ++i)
        if (sequences[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const SceneDocument> parseDocument(const std::string& text, const std::string& nameForLog) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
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
        std::string first = errors.substr(0, errors.find('\n', errors.find('\n') + 1));
        std::replace(first.begin(), first.end(), '\n', ' ');
        log("SceneReader: %s: not valid JSON: %s", nameForLog.c_str(), first.c_str());
        return nullptr;
    }
    auto doc = std::make_shared<SceneDocument>();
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
        log("SceneReader: %s: no such scene file", name.c_str());
        return nullptr;
    }
    {
        std::lock_guard lock(cacheMutex());
        auto it = cache().find(path);
        if (it != cache().end())
            return it->second;
    }
    auto text = FileUtils::instance().readText(path);
    if (!text) {
        log("SceneReader: %s: the scene file cannot be read", name.c_str());
        return nullptr;
    }
    auto doc = parseDocument(*text, name);
    if (!doc)
        return nullptr; // a broken file is not kept: fixing it on disk takes effect
    std::lock_guard lock(cacheMutex());
    cache()[path] = doc;
    return doc;
}

size_t cachedDocumentCount() {
    std::lock_guard lock(cacheMutex());
    return cache().size();
}

void purgeDocumentCache() {
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

} // namespace eng::scenefile
