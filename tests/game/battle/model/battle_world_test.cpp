// The battle's world record: its walk reaches every field of every record, so a battle written out by
// the walk and read back by it is the battle it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/model/BattleWorld.h"

namespace {

// Converts to any type: counting how many of it brace-initialise a record counts the record's members.
struct AnyField {
    template <typename T> operator T() const; // NOLINT(google-explicit-constructor): only ever unevaluated
};

template <typename T, typename... Fields> constexpr size_t memberCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return memberCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

template <typename T>
concept Walkable = requires(T& record) {
    record.forEachField([](const char*, auto&) {});
};

template <typename T> struct IsList : std::false_type {};
template <typename T> struct IsList<std::vector<T>> : std::true_type {};

// The walk's names at one level, and how many fields it visits there.
template <typename T> std::vector<std::string> namesOf(T& record) {
    std::vector<std::string> names;
    record.forEachField([&](const char* name, auto&) { names.emplace_back(name); });
    return names;
}

// Writes every leaf of a record as 64 bits, lists with their length first; `read` puts them back in the
// same order. Points and sizes are leaves of two numbers.
class Flat {
public:
    std::vector<uint64_t> words;
    size_t at = 0;
    bool reading = false;

    template <typename T> void field(T& value) {
        if constexpr (Walkable<T>) {
            value.forEachField([&](const char*, auto& inner) { field(inner); });
        } else if constexpr (IsList<T>::value) {
            uint64_t n = value.size();
            word(n);
            value.resize(static_cast<size_t>(n));
            for (auto& element : value)
                field(element);
        } else if constexpr (std::is_same_v<T, BattlePoint>) {
            field(value.x);
            field(value.y);
        } else if constexpr (std::is_same_v<T, BattleSize>) {
            field(value.width);
            field(value.height);
        } else {
            static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "a leaf of the walk is a number");
            uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof value);
            word(bits);
            std::memcpy(&value, &bits, sizeof value);
        }
    }

private:
    void word(uint64_t& w) {
        if (!reading) {
            words.push_back(w);
            return;
        }
        w = words.at(at++);
    }
};

// A world whose every field differs from a new world's: each leaf, in walk order, is given a number of
// its own (bools the opposite of their default), through the record's own members.
BattleWorld distinctWorld() {
    BattleWorld world;
    world.units.resize(2);
    world.shots.resize(1);
    uint64_t next = 7;
    auto fill = [&](auto& self, auto& value) -> void {
        using T = std::decay_t<decltype(value)>;
        if constexpr (Walkable<T>) {
            value.forEachField([&](const char*, auto& inner) { self(self, inner); });
        } else if constexpr (IsList<T>::value) {
            for (auto& element : value)
                self(self, element);
        } else if constexpr (std::is_same_v<T, BattlePoint>) {
            value = BattlePoint{static_cast<float>(next), static_cast<float>(next + 1)};
            next += 2;
        } else if constexpr (std::is_same_v<T, BattleSize>) {
            value = BattleSize{static_cast<float>(next), static_cast<float>(next + 1)};
            next += 2;
        } else if constexpr (std::is_same_v<T, bool>) {
            value = !value;
        } else {
            value = static_cast<T>(next++);
        }
    };
    fill(fill, world);
    return world;
}

// Every member of every record is reached: the walk visits as many fields as the record has members
// (the state's walk is the dump's, and the world walks the state's four others itself), and no name
// comes twice.
TEST(BattleWorldWalk, ReachesEveryMemberOnce) {
    BattleWorld world;
    BattleUnit unit;
    BattleShot shot;
    const std::vector<std::string> worldNames = namesOf(world);
    const std::vector<std::string> stateNames = namesOf(world.state);
    const size_t stateExtras = memberCount<BattleState>() - stateNames.size();
    EXPECT_EQ(stateExtras, 4U);
    EXPECT_EQ(worldNames.size() - stateExtras, memberCount<BattleWorld>());
    EXPECT_EQ(namesOf(unit).size(), memberCount<BattleUnit>());
    EXPECT_EQ(namesOf(shot).size(), memberCount<BattleShot>());
    for (const auto& names : {worldNames, stateNames, namesOf(unit), namesOf(shot)})
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

// A world written out by the walk and read back into a new one is equal to it, field for field; a copy
// is equal too, and a change to one unit tells the two apart.
TEST(BattleWorldWalk, AWorldWrittenAndReadBackIsTheSame) {
    BattleWorld original = distinctWorld();
    BattleWorld fresh;
    ASSERT_FALSE(original == fresh);
    for (const BattleUnit& u : original.units)
        EXPECT_FALSE(u == BattleUnit{});

    Flat out;
    out.field(original);
    Flat in;
    in.words = out.words;
    in.reading = true;
    in.field(fresh);
    EXPECT_EQ(in.at, in.words.size());
    EXPECT_TRUE(fresh == original);
    EXPECT_EQ(fresh.state.random.next(), BattleWorld(original).state.random.next());

    BattleWorld copy = original;
    EXPECT_TRUE(copy == original);
    copy.units[1].cycleTime += 0.25f;
    EXPECT_FALSE(copy == original);
}

} // namespace
