// Text forms of settings values and their typed reads.
#include "services/store/settings_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace eng::settings_text {
namespace {

// Turns values into text and back without loss of type tolerance: each reader tries its own form
// first, then the others. number() and word() are the two parsers behind them, and both accept
// only a whole string. Text that fits neither gives nullopt, which lets the caller choose a
// default.
std::string lowered(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// "true"/"yes"/"on" and their opposites, the words a hand-edited or older store may hold.
std::optional<bool> word(const std::string& text) {
    const std::string w = lowered(text);
    if (w == "true" || w == "yes" || w == "on")
        return true;
    if (w == "false" || w == "no" || w == "off")
        return false;
    return std::nullopt;
}

// Strict and independent of the locale: "12px", " 12" and "+12" are all refused, as is a number
// outside T's range.
template <typename T> std::optional<T> number(const std::string& text) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::string fromInt(int value) {
    return std::to_string(value);
}

std::string fromBool(bool value) {
    return value ? "true" : "false";
}

std::string fromFloat(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return "0";
    // to_chars writes no terminating NUL, so the end pointer sets the length.
    return std::string(buf, end);
}

std::optional<int> toInt(const std::string& text) {
    if (auto i = number<int>(text))
        return i;
    // A float written under the key reads as its whole part, when that fits.
    if (auto f = number<double>(text)) {
        // The range check comes before the cast because converting an out-of-range double to int
        // is undefined. "2.9" gives 2 and "-2.9" gives -2, while "3000000000" and "inf" give
        // nullopt.
        if (std::isfinite(*f) && *f >= std::numeric_limits<int>::min() &&
            *f <= std::numeric_limits<int>::max())
            return static_cast<int>(*f);
        return std::nullopt;
    }
    if (auto b = word(text))
        return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<bool> toBool(const std::string& text) {
    if (auto b = word(text))
        return b;
    if (auto f = number<double>(text)) {
        // NaN compares unequal to 0 and would otherwise read as true. "0.0" is false, "2" is true.
        if (std::isnan(*f))
            return std::nullopt;
        return *f != 0.0;
    }
    return std::nullopt;
}

std::optional<float> toFloat(const std::string& text) {
    if (auto f = number<float>(text))
        return f;
    if (auto b = word(text))
        return *b ? 1.0f : 0.0f;
    return std::nullopt;
}

} // namespace eng::settings_text
