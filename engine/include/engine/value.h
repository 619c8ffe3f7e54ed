// A dynamically typed value tree: what a property list reads into (dictionary, array, text, integer,
// real, boolean). Dictionaries keep their keys in document order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
// Ordered key/value pairs; lookups are linear, which is fine for the small dictionaries of content files.
class ValueMap {
public:
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    // Inserts or replaces.
    void set(const std::string& key, Value value);
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    // Defined below Value: the entries' type is complete only there, and clang instantiates the vector's
    // members where they are written.
    using Entries = std::vector<std::pair<std::string, Value>>;
    size_t size() const;
    bool empty() const;
    Entries::const_iterator begin() const;
    Entries::const_iterator end() const;

private:
    Entries entries_;
};

class Value {
public:
    enum class Type { None, Boolean, Integer, Real, String, Vector, Map };

    Value() = default;
    explicit Value(bool v) : type_(Type::Boolean), int_(v ? 1 : 0) {}
    explicit Value(int v) : type_(Type::Integer), int_(v) {}
    explicit Value(int64_t v) : type_(Type::Integer), int_(v) {}
    explicit Value(double v) : type_(Type::Real), real_(v) {}
    explicit Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
    explicit Value(const char* v) : type_(Type::String), string_(v) {}
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    Value(const Value& o);
    Value& operator=(const Value& o);
    Value(Value&&) noexcept = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value();

    Type getType() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isString() const { return type_ == Type::String; }
    bool isVector() const { return type_ == Type::Vector; }
    bool isMap() const { return type_ == Type::Map; }

    // Conversions follow the usual property-list reading: a string converts by its text ("12" -> 12,
    // "1.5" -> 1.5; "true"/"yes" in any case and non-zero numbers -> true, any other text -> false); text
    // that is not a number gives 0; a missing value gives 0, false or the empty text.
    std::string asString() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    bool asBool() const;

    // Empty containers for values of another type. The writable forms turn a None value into the empty
    // container (so a tree can be built in place); for other types they hand out a throwaway container.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;
    ValueVector& asVector();
    ValueMap& asMap();

private:
    Type type_ = Type::None;
    int64_t int_ = 0;
    double real_ = 0;
    std::string string_;
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

inline size_t ValueMap::size() const {
    return entries_.size();
}
inline bool ValueMap::empty() const {
    return entries_.empty();
}
inline ValueMap::Entries::const_iterator ValueMap::begin() const {
    return entries_.begin();
}
inline ValueMap::Entries::const_iterator ValueMap::end() const {
    return entries_.end();
}

} // namespace eng
