// How settings values are written as text and read back as a type. Every value is stored as text so a
// key written as one type can still be read sanely as another ("1" reads as true, "true" as 1).
#pragma once

#include <optional>
#include <string>

namespace eng::settings_text {

std::string fromInt(int value);
std::string fromBool(bool value);
// Shortest text that reads back as exactly the same float.
std::string fromFloat(float value);

// nullopt when the text does not read as the type.
std::optional<int> toInt(const std::string& text);
std::optional<bool> toBool(const std::string& text);
std::optional<float> toFloat(const std::string& text);

} // namespace eng::settings_text
