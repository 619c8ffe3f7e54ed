// The state dump's one way of turning a record's fields into JSON: toJson for each field type, and a
// visitor that writes every visited field under its name in the code (GameValue::forEachField,
// BattleState::forEachField).
#pragma once

#include <json/value.h>

#include <array>
#include <cstddef>
#include <string>

#include "engine/geometry.h"

inline Json::Value toJson(int v) {
    return v;
}
inline Json::Value toJson(float v) {
    return v;
}
inline Json::Value toJson(bool v) {
    return v;
}
inline Json::Value toJson(const std::string& v) {
    return v;
}
inline Json::Value toJson(const eng::Vec2& v) {
    Json::Value out(Json::arrayValue);
    out.append(v.x);
    out.append(v.y);
    return out;
}
inline Json::Value toJson(const eng::Size& v) {
    Json::Value out(Json::arrayValue);
    out.append(v.width);
    out.append(v.height);
    return out;
}
template <size_t N> Json::Value toJson(const std::array<bool, N>& v) {
    Json::Value out(Json::arrayValue);
    for (bool item : v)
        out.append(item);
    return out;
}

template <size_t N> Json::Value toJson(const std::array<int, N>& v) {
    Json::Value out(Json::arrayValue);
    for (int item : v)
        out.append(item);
    return out;
}

struct JsonFieldWriter {
    Json::Value& out;
    template <typename T> void operator()(const char* name, const T& value) { out[name] = toJson(value); }
};
