// The value tree behind property lists and map properties: deep copies, text conversions and the
// ordered dictionary.
#include "engine/value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace eng {
namespace {

// The casts to unsigned char matter: isspace is undefined for a negative char, which a byte of
// UTF-8 text can be.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The number a text spells, if the whole (trimmed) text is one. from_chars is locale independent,
// which matters: content files always use '.' as the decimal point.
std::optional<double> textNumber(std::string_view s) {
    s = trimmed(s);
    // from_chars takes a leading '-' but not a '+', so the plus is removed by hand.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    double out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both checks are needed: "12px" parses without an error but stops at 'p', and "1e999" is out
    // of range. Each gives no number.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return out;
}

// Integer text read exactly (a double would round values past 2^53).
std::optional<int64_t> textInteger(std::string_view s) {
    // Unlike textNumber, this needs no check for empty text, as from_chars reports an error for
    // it. "3.7" stops at the point and gives nothing, which sends asInt on to textNumber.
    s = trimmed(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Float to int without the undefined behaviour of an out-of-range cast.
int clampToInt(double d) {
    // NaN fails both range comparisons below and would reach the cast. It can come from content,
    // as from_chars reads the text "nan".
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // Drops the fraction towards zero: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int>(d);
}

// Clamped while still 64 bits wide: 5000000000 becomes the largest int instead of wrapping to an
// unrelated number.
int clampToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The const accessors return references, so their answer for a wrong type has to outlive the call.
const ValueVector& emptyVector() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

} // namespace

// ---- ValueMap -------------------------------------------------------------------------------------

const Value* ValueMap::find(const std::string& key) const {
    // A linear search in insertion order; the result points into the map itself, and null means
    // the key is absent.
    for (const auto& [k, v] : entries_)
        if (k == key)
            return &v;
    return nullptr;
}

Value* ValueMap::find(const std::string& key) {
    for (auto& [k, v] : entries_)
        if (k == key)
            return &v;
    return nullptr;
}

// `value` is taken by value, so it may be a copy of an entry of this same map: the copy exists
// before the entries change.
void ValueMap::set(const std::string& key, Value value) {
    // A replaced key keeps its place, so document order survives edits.
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
}

// ---- Value ----------------------------------------------------------------------------------------

Value::Value(ValueVector v) : type_(Type::Vector), vector_(std::make_unique<ValueVector>(std::move(v))) {}

Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}

// A deep copy: copying a container copies its elements through this constructor again, down the
// whole tree, so the two values share nothing afterwards.
Value::Value(const Value& o) : type_(o.type_), int_(o.int_), real_(o.real_), string_(o.string_) {
    if (o.vector_)
        vector_ = std::make_unique<ValueVector>(*o.vector_);
    if (o.map_)
        map_ = std::make_unique<ValueMap>(*o.map_);
}

Value& Value::operator=(const Value& o) {
    if (this == &o)
        return *this;
    // Copy first: `o` may live inside this value's own container.
    Value copy(o);
    *this = std::move(copy);
    return *this;
}

Value::~Value() = default;

// Scalars turn into text; an empty value, a vector or a map gives an empty string.
std::string Value::asString() const {
    switch (type_) {
    case Type::String:
        return string_;
    case Type::Boolean:
        return int_ ? "true" : "false";
    case Type::Integer:
        return std::to_string(int_);
    case Type::Real: {
        // Shortest text that reads back to the same double.
        char buf[64];
        // to_chars writes no terminator, so the string is built from the range up to `end`. 0.1
        // comes out as "0.1".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, real_);
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    default:
        return {};
    }
}

// Booleans share `int_` with integers and read as 0 or 1. Results outside the range of int are
// clamped, and what has no number gives 0.
int Value::asInt() const {
    switch (type_) {
    case Type::Boolean:
    case Type::Integer:
        return clampToInt(int_);
    case Type::Real:
        return clampToInt(real_);
    case Type::String:
        // The exact integer reading goes first, the real one is the fallback: "12" gives 12, "3.7"
        // gives 3, "abc" gives 0. Digits too long for 64 bits also fall through, and are clamped
        // as a double.
        if (auto i = textInteger(string_))
            return clampToInt(*i);
        if (auto d = textNumber(string_))
            return clampToInt(*d);
        return 0;
    default:
        return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
    case Type::Boolean:
    case Type::Integer:
        return static_cast<double>(int_);
    case Type::Real:
        return real_;
    case Type::String:
        // Text that is not wholly a number counts as 0, so a caller cannot tell "abc" from "0"
        // here.
        return textNumber(string_).value_or(0.0);
    default:
        return 0;
    }
}

bool Value::asBool() const {
    switch (type_) {
    case Type::Boolean:
    case Type::Integer:
        return int_ != 0;
    case Type::Real:
        return real_ != 0;
    case Type::String: {
        // After "true" and "yes" in either case, only a non-zero number is true: "0.5" is, while
        // "0", "no" and empty text are not.
        std::string_view s = trimmed(string_);
        if (equalsNoCase(s, "true") || equalsNoCase(s, "yes"))
            return true;
        if (auto d = textNumber(s))
            return *d != 0;
        return false;
    }
    default:
        return false;
    }
}

// A value of another type reads as empty, so callers can loop over the result without checking the
// type first.
const ValueVector& Value::asVector() const {
    return type_ == Type::Vector && vector_ ? *vector_ : emptyVector();
}

const ValueMap& Value::asMap() const {
    return type_ == Type::Map && map_ ? *map_ : emptyMap();
}

// An empty value becomes a vector here, so a tree can be built by writing straight into it. Merely
// calling this on a non-const empty value therefore changes its type.
ValueVector& Value::asVector() {
    if (type_ == Type::None)
        *this = Value(ValueVector{});
    if (type_ == Type::Vector) {
        if (!vector_)
            vector_ = std::make_unique<ValueVector>();
        return *vector_;
    }
    // Another type: a throwaway container, so writes through it cannot change this value's type.
    thread_local ValueVector scratch;
    // Cleared so that writes from an earlier call do not show up. All values on the thread share
    // this one, so a reference kept from before is emptied too.
    scratch.clear();
    return scratch;
}

ValueMap& Value::asMap() {
    if (type_ == Type::None)
        *this = Value(ValueMap{});
    if (type_ == Type::Map) {
        if (!map_)
            map_ = std::make_unique<ValueMap>();
        return *map_;
    }
    // Works as in asVector: one spare map per thread, made new on each call, whose contents last
    // only until the next such call.
    thread_local ValueMap scratch;
    scratch = ValueMap();
    return scratch;
}

} // namespace eng
