// The brace texts frame lists use: "{x,y}" for points and sizes, "{{x,y},{w,h}}" for rectangles.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "engine/plist.h"

namespace eng {
namespace {

// A tiny cursor over the text; every read skips leading spaces.
struct Cursor {
    std::string_view rest;

    void skipSpace() {
        // isspace is undefined for negative values, which a plain char can hold, hence the cast.
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
            rest.remove_prefix(1);
    }
    // On a mismatch the spaces are gone but the character stays unread.
    bool take(char c) {
        skipSpace();
        if (rest.empty() || rest.front() != c)
            return false;
        rest.remove_prefix(1);
        return true;
    }
    bool number(float& out) {
        skipSpace();
        // from_chars does not accept a leading plus sign, so it is dropped first.
        if (!rest.empty() && rest.front() == '+')
            rest.remove_prefix(1);
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
        // from_chars also reads "inf" and "nan", which are refused here as coordinates.
        if (ec != std::errc() || end == rest.data() || !std::isfinite(out))
            return false;
        rest.remove_prefix(static_cast<size_t>(end - rest.data()));
        return true;
    }
    // Reading stops at the first part that fails, so a may already be set when this returns false.
    bool pair(float& a, float& b) { return take('{') && number(a) && take(',') && number(b) && take('}'); }
    bool atEnd() {
        skipSpace();
        return rest.empty();
    }
};

} // namespace

std::optional<Vec2> parseVec2(const std::string& text) {
    Cursor c{text};
    float x = 0, y = 0;
    // Text left after the closing brace fails the whole parse: "{1,2}" is read, "{1,2}x" is not.
    if (!c.pair(x, y) || !c.atEnd())
        return std::nullopt;
    return Vec2(x, y);
}

std::optional<Size> parseSize(const std::string& text) {
    // Sizes share the point syntax, and negative values pass through unchanged.
    auto v = parseVec2(text);
    if (!v)
        return std::nullopt;
    return Size(v->x, v->y);
}

std::optional<Rect> parseRect(const std::string& text) {
    Cursor c{text};
    float x = 0, y = 0, w = 0, h = 0;
    // For "{{1,2},{3,4}}" the outer brace is taken first, then one pair for the origin, the comma,
    // the pair for the size and the closing brace.
    if (!c.take('{') || !c.pair(x, y) || !c.take(',') || !c.pair(w, h) || !c.take('}') || !c.atEnd())
        return std::nullopt;
    return Rect(x, y, w, h);
}

} // namespace eng
