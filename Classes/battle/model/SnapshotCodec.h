// A compact binary form of the battle's records, written and read through the records' own field visitors
// (forEachField), so a field added to a record is saved and restored without a change here. Numbers are
// little-endian of their own width, a bool one byte (0 or 1), a list a 32-bit count and its items. The
// reader checks every read against the bytes left, every bool and float for a value the writer could have
// written and every list's count against its cap, and stops at the first fault with a reason.
// snapshotLayout() hashes the names and kinds of every field in visiting order: a snapshot written by a
// build whose records differ carries another layout and is refused before any field is read.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "battle/model/BattlePoint.h"
#include "battle/model/BattleState.h"

namespace snapshot {

// The most items a saved list may hold: far above a real battle (a few hundred units at the busiest).
inline constexpr uint32_t kMaxListItems = 4096;

template <typename T, typename = void> struct HasFields : std::false_type {};
template <typename T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().forEachField([](const char*, auto&) {}))>>
    : std::true_type {};

template <typename T> struct IsList : std::false_type {};
template <typename T> struct IsList<std::vector<T>> : std::true_type {};

class Writer {
public:
    std::string_view bytes() const { return std::string_view(out_).substr(0, used_); }
    std::string take() {
        out_.resize(used_);
        used_ = 0;
        return std::move(out_);
    }

    template <typename T> void operator()(const char*, const T& value) { put(value); }

    template <typename T> void put(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            raw(static_cast<uint8_t>(value ? 1 : 0));
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            raw(static_cast<std::make_unsigned_t<std::conditional_t<std::is_enum_v<T>, int, T>>>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            if constexpr (sizeof(T) == 4) {
                uint32_t bits;
                std::memcpy(&bits, &value, 4);
                raw(bits);
            } else {
                uint64_t bits;
                std::memcpy(&bits, &value, 8);
                raw(bits);
            }
        } else if constexpr (std::is_same_v<T, BattlePoint>) {
            put(value.x);
            put(value.y);
        } else if constexpr (std::is_same_v<T, BattleSize>) {
            put(value.width);
            put(value.height);
        } else if constexpr (std::is_same_v<T, BattleRandom>) {
            put(value.x);
        } else if constexpr (IsList<T>::value) {
            put(static_cast<uint32_t>(value.size()));
            for (const auto& item : value)
                put(item);
        } else {
            static_assert(HasFields<const T>::value, "a saved field must be a number, a list or a record");
            value.forEachField(*this);
        }
    }

private:
    // Little-endian whatever the machine, into room made ahead (doubling), so a field costs a few stores.
    template <typename U> void raw(U v) {
        if (used_ + sizeof(U) > out_.size())
            out_.resize(std::max<size_t>(2 * out_.size(), 4096));
        char bytes[sizeof(U)];
        for (size_t i = 0; i < sizeof(U); ++i)
            bytes[i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
        std::memcpy(out_.data() + used_, bytes, sizeof(U));
        used_ += sizeof(U);
    }
    std::string out_;
    size_t used_ = 0;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    bool ok() const { return error_.empty(); }
    // What was wrong first (the field's name and why), empty while all is well.
    const std::string& error() const { return error_; }
    bool atEnd() const { return at_ == in_.size(); }
    size_t offset() const { return at_; }

    template <typename T> void operator()(const char* name, T& value) {
        const char* outer = field_;
        field_ = name;
        get(value);
        field_ = outer;
    }

    template <typename T> void get(T& value) {
        if (!ok())
            return;
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t b = 0;
            if (raw(b) && b > 1)
                fail("is not a bool");
            value = b == 1;
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            using Stored = std::conditional_t<std::is_enum_v<T>, int, T>;
            std::make_unsigned_t<Stored> u = 0;
            raw(u);
            value = static_cast<T>(static_cast<Stored>(u));
        } else if constexpr (std::is_floating_point_v<T>) {
            getFloat(value);
        } else if constexpr (std::is_same_v<T, BattlePoint>) {
            get(value.x);
            get(value.y);
        } else if constexpr (std::is_same_v<T, BattleSize>) {
            get(value.width);
            get(value.height);
        } else if constexpr (std::is_same_v<T, BattleRandom>) {
            get(value.x);
            if (ok() && value.x >> 48)
                fail("is past the generator's 48 bits");
        } else if constexpr (IsList<T>::value) {
            getList(value);
        } else {
            value.forEachField(*this);
        }
    }

private:
    template <typename T> void getFloat(T& value) {
        std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t> bits = 0;
        raw(bits);
        std::memcpy(&value, &bits, sizeof(T));
        if (ok() && !std::isfinite(value)) {
            value = 0;
            fail("is not a finite number");
        }
    }
    template <typename T> void getList(std::vector<T>& value) {
        uint32_t n = 0;
        if (!raw(n))
            return;
        if (n > kMaxListItems)
            return fail("holds " + std::to_string(n) + " items, past the cap of " +
                        std::to_string(kMaxListItems));
        // Each item takes at least one byte: a count past the bytes left is a lie, caught before any
        // allocation.
        if (n > in_.size() - at_)
            return fail("counts more items than there are bytes");
        value.clear();
        value.resize(n);
        for (auto& item : value) {
            get(item);
            if (!ok())
                return;
        }
    }
    template <typename U> bool raw(U& v) {
        if (in_.size() - at_ < sizeof(U)) {
            fail("is cut short");
            return false;
        }
        uint64_t acc = 0;
        for (size_t i = 0; i < sizeof(U); ++i)
            acc |= static_cast<uint64_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
        at_ += sizeof(U);
        v = static_cast<U>(acc);
        return true;
    }
    void fail(const std::string& why) {
        if (error_.empty())
            error_ = std::string("field \"") + (field_ ? field_ : "?") + "\" " + why;
    }

    std::string_view in_;
    size_t at_ = 0;
    const char* field_ = nullptr;
    std::string error_;
};

// FNV-1a over every field's name and kind, in visiting order, lists and records included.
class LayoutHash {
public:
    uint64_t value() const { return h_; }

    template <typename T> void operator()(const char* name, const T& value) {
        mix(name);
        walk(value);
    }

    template <typename T> void walk(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            mix("b");
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            mix(std::is_signed_v<std::conditional_t<std::is_enum_v<T>, int, T>> ? "i" : "u");
            mixSize(sizeof(T));
        } else if constexpr (std::is_floating_point_v<T>) {
            mix("f");
            mixSize(sizeof(T));
        } else if constexpr (std::is_same_v<T, BattlePoint>) {
            mix("point");
        } else if constexpr (std::is_same_v<T, BattleSize>) {
            mix("size");
        } else if constexpr (std::is_same_v<T, BattleRandom>) {
            mix("random48");
        } else if constexpr (IsList<T>::value) {
            mix("[");
            typename T::value_type item{};
            walk(item);
            mix("]");
        } else {
            mix("{");
            value.forEachField(*this);
            mix("}");
        }
        (void)value;
    }

private:
    void mix(std::string_view text) {
        for (char c : text) {
            h_ ^= static_cast<unsigned char>(c);
            h_ *= 0x100000001B3ULL;
        }
        h_ ^= 0xFF;
        h_ *= 0x100000001B3ULL;
    }
    void mixSize(size_t n) { mix(std::string(1, static_cast<char>('0' + n))); }
    uint64_t h_ = 0xCBF29CE484222325ULL;
};

template <typename Record> std::string encode(const Record& record) {
    Writer w;
    w.put(record);
    return w.take();
}

// Reads `record` from all of `bytes`: false with the reason in `error` when a field does not read or bytes
// are left over.
template <typename Record> bool decode(std::string_view bytes, Record& record, std::string& error) {
    Reader r(bytes);
    r.get(record);
    if (r.ok() && !r.atEnd())
        error = std::to_string(bytes.size() - r.offset()) + " bytes are left after the last field";
    else
        error = r.error();
    return error.empty();
}

template <typename Record> uint64_t layoutOf() {
    LayoutHash h;
    Record record{};
    h.walk(record);
    return h.value();
}

} // namespace snapshot
