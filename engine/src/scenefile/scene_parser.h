// The parse of one scene file: the first error is logged (file, where, why) and stops it. Value readers
// are shared by the node part (scene_document.cpp) and the sequence part (scene_sequences.cpp).
#pragma once

#include <json/value.h>

#include <string>

#include "engine/log.h"
#include "scenefile/scene_document.h"

namespace eng::scenefile {

// Carries the state of one parse and turns JSON values into typed ones. A reader either fills its
// output and returns true, or returns what fail gives, which is false, so callers can pass the
// result straight up. ok_ drops at the first failure and is not set again, which keeps later calls
// of fail silent; each document therefore needs its own Parser. Types are tested before
// conversion, since the JSON library throws on values it cannot convert.
class Parser {
public:
    explicit Parser(const std::string& file) : file_(file) {}

    bool fail(const std::string& where, const std::string& why) {
        if (ok_)
            log("SceneReader: %s: %s: %s", printable(file_, 4096).c_str(), printable(where).c_str(),
                printable(why).c_str());
        ok_ = false;
        return false;
    }
    bool ok() const { return ok_; }

    // `out` needs room for `count` floats. A failure midway leaves the earlier ones written, so
    // use them only after true.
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
        // The convertible test comes first because casting a double beyond the int range is
        // undefined. 3.0 passes as 3, while 3.5 is refused.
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
        // Checked before the casts below, which need values that fit a byte and drop fractions:
        // 127.9 becomes 127.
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

    // A reference, so the string must outlive the parser.
    const std::string& file_;
    bool ok_ = true;
};

} // namespace eng::scenefile
