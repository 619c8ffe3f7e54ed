// Typed reads of a node's own keys for the loaders, with one log line for a value of the wrong form.
#include "engine/node_loader.h"

#include <string>

#include "engine/log.h"
#include "scenefile/scene_document.h"

namespace eng {
namespace {

// Gives loaders typed access to the keys of one node's JSON object. The getters share one
// contract: an absent key succeeds and leaves the output alone, so the caller's preset value is
// the default; a value of the wrong form is logged through fail() and returns false, with the
// output unchanged. Callers can therefore chain reads with || and stop at the first bad key.
const Json::Value* member(const Json::Value& json, std::string_view key) {
    return json.find(key.data(), key.data() + key.size());
}

// May fill part of the output before it fails, so the getters pass a local array and copy it only
// after success.
bool numbers(const Json::Value& v, float* out, int count) {
    if (!v.isArray() || static_cast<int>(v.size()) != count)
        return false;
    for (int i = 0; i < count; ++i) {
        if (!v[i].isNumeric())
            return false;
        out[i] = v[i].asFloat();
    }
    return true;
}

} // namespace

NodeProperties::NodeProperties(const scenefile::NodeDesc& desc, const std::string& file,
                               const Size& parentSize)
    : desc_(desc), file_(file), parentSize_(parentSize) {}

// True for any value under the key, even null or one of the wrong form.
bool NodeProperties::has(std::string_view key) const {
    return member(desc_.json, key) != nullptr;
}

bool NodeProperties::fail(std::string_view key, std::string_view why) const {
    log("SceneReader: %s: %s \"%s\": %s", printable(file_, 4096).c_str(), printable(describeNode()).c_str(),
        printable(key).c_str(), printable(why).c_str());
    // The fixed false lets a caller log and give up in one return statement.
    return false;
}

// Uses the first of id, member and name that is set; a node with none is described by its class,
// or else by its type.
std::string NodeProperties::describeNode() const {
    if (!desc_.id.empty())
        return "node \"" + desc_.id + "\"";
    if (!desc_.member.empty())
        return "node \"" + desc_.member + "\"";
    if (!desc_.name.empty())
        return "node \"" + desc_.name + "\"";
    return "a " + (desc_.className.empty() ? desc_.type : desc_.className) + " node";
}

bool NodeProperties::getString(std::string_view key, std::string& out) const {
    const Json::Value* v = member(desc_.json, key);
    if (!v)
        return true;
    if (!v->isString())
        return fail(key, "wants a text");
    out = v->asString();
    return true;
}

bool NodeProperties::getFloat(std::string_view key, float& out) const {
    const Json::Value* v = member(desc_.json, key);
    if (!v)
        return true;
    if (!v->isNumeric())
        return fail(key, "wants a number");
    out = v->asFloat();
    return true;
}

bool NodeProperties::getInt(std::string_view key, int& out) const {
    const Json::Value* v = member(desc_.json, key);
    if (!v)
        return true;
    // The convertibility test comes first because casting a double outside the range of int is
    // undefined. The comparison then rejects fractions: 3.0 is read as 3, while 3.5 fails.
    if (!v->isNumeric() || !v->isConvertibleTo(Json::intValue) ||
        v->asDouble() != static_cast<int>(v->asDouble()))
        return fail(key, "wants a whole number");
    out = v->asInt();
    return true;
}

bool NodeProperties::getBool(std::string_view key, bool& out) const {
    const Json::Value* v = member(desc_.json, key);
    if (!v)
        return true;
    if (!v->isBool())
        return fail(key, "wants true or false");
    out = v->asBool();
    return true;
}

bool NodeProperties::getVec2(std::string_view key, Vec2& out) const {
    const Json::Value* v = member(desc_.json, key);
    if (!v)
        return true;
    float f[2];
    if (!numbers(*v, f, 2))
        return fail(key, "wants an array of 2 numbers");
    out = Vec2(f[0], f[1]);
    return true;
}

bool NodeProperties::getSize(std::string_view key, Size& out) const {
    const Json::Value* v = member(desc_.json, key);
    if (!v)
        return true;
    float f[2];
    if (!numbers(*v, f, 2) || f[0] < 0 || f[1] < 0)
        return fail(key, "wants an array of 2 numbers, not negative");
    out = Size(f[0], f[1]);
    return true;
}

bool NodeProperties::getColor(std::string_view key, Color3B& out) const {
    const Json::Value* v = member(desc_.json, key);
    if (!v)
        return true;
    float f[3];
    // The range is checked before the casts to a byte; fractions are cut off, so 127.9 becomes
    // 127.
    if (!numbers(*v, f, 3) || f[0] < 0 || f[1] < 0 || f[2] < 0 || f[0] > 255 || f[1] > 255 || f[2] > 255)
        return fail(key, "wants [r, g, b] of 0..255");
    out = Color3B{static_cast<uint8_t>(f[0]), static_cast<uint8_t>(f[1]), static_cast<uint8_t>(f[2])};
    return true;
}

} // namespace eng
