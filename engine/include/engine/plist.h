// Property lists (XML or binary) read into Value trees, and the "{x,y}" / "{{x,y},{w,h}}" texts that frame
// lists use for points, sizes and rectangles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/value.h"

namespace eng {

// The whole document as a Value; dictionaries keep document order. Dates become seconds since
// 2001-01-01 (Real), data blobs their raw bytes as text. nullopt plus one log line naming the file when the
// file is missing or the content is not a property list.
std::optional<Value> readPlistFile(const std::string& name);
std::optional<Value> parsePlist(const std::vector<uint8_t>& bytes, const std::string& nameForLog);
// The top dictionary; empty (and one log line) when the file is unreadable or its top is not a dictionary.
ValueMap readPlistDictionary(const std::string& name);

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}", spaces allowed; nullopt when the text has another shape.
std::optional<Vec2> parseVec2(const std::string& text);
std::optional<Size> parseSize(const std::string& text);
std::optional<Rect> parseRect(const std::string& text);

} // namespace eng
