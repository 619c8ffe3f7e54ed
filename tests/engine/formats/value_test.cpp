// Value conversions, deep copies and the ordered dictionary.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/value.h"

namespace eng {
namespace {

// Pins down how Value converts between types, copies itself and hands out its containers, and how
// ValueMap orders its keys. A row of this struct gives a text and the number, fraction and truth
// value it must convert to. The later tests build nested values, change a copy or a wrongly typed
// value, and check that the original is untouched.
struct TextCase {
    const char* text;
    int asInt;
    double asDouble;
    bool asBool;
};

TEST(Value, TextConvertsByWhatItSpells) {
    const TextCase cases[] = {
        {"12", 12, 12.0, true},
        {"1.5", 1, 1.5, true},
        {"-3", -3, -3.0, true},
        {" 7 ", 7, 7.0, true},
        {"+4", 4, 4.0, true},
        {"0", 0, 0.0, false},
        {"0.0", 0, 0.0, false},
        {"", 0, 0.0, false},
        {"true", 0, 0.0, true},
        {"TRUE", 0, 0.0, true},
        {"yes", 0, 0.0, true},
        {"false", 0, 0.0, false},
        {"no", 0, 0.0, false},
        {"abc", 0, 0.0, false},
        {"12abc", 0, 0.0, false},
        {"1e3", 1000, 1000.0, true},
        {"99999999999", INT_MAX, 99999999999.0, true},
        {"-99999999999", INT_MIN, -99999999999.0, true},
    };
    // A number counts only if it fills the whole text, spaces at the ends aside: " 7 " gives 7 but
    // "12abc" gives 0. Words such as "yes" matter to asBool alone. For "99999999999" asInt stops
    // at INT_MAX while asDouble keeps the full value.
    for (const auto& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.asInt(), c.asInt) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v.asDouble(), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(v.asBool(), c.asBool) << '"' << c.text << '"';
        // Converting does not tidy the text: " 7 " comes back with its spaces.
        EXPECT_EQ(v.asString(), c.text);
    }
}

TEST(Value, ScalarsConvertToEachOther) {
    EXPECT_EQ(Value(42).asString(), "42");
    EXPECT_EQ(Value(int64_t{1} << 40).asString(), "1099511627776");
    EXPECT_EQ(Value(1.25).asString(), "1.25");
    EXPECT_EQ(Value(0.1).asString(), "0.1");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value(false).asInt(), 0);
    EXPECT_EQ(Value(true).asInt(), 1);
    // Rounds toward zero, not down to -3.
    EXPECT_EQ(Value(-2.9).asInt(), -2);
    EXPECT_EQ(Value(1e300).asInt(), INT_MAX); // clamped, not undefined
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    // The truth of a fraction is not taken from asInt, which would cut 0.5 to 0.
    EXPECT_TRUE(Value(0.5).asBool());
    EXPECT_FALSE(Value(0).asBool());

    Value none;
    EXPECT_TRUE(none.isNone());
    EXPECT_EQ(none.asString(), "");
    EXPECT_EQ(none.asInt(), 0);
    EXPECT_FALSE(none.asBool());
    // A scalar is not wrapped into a list of one; asking for the wrong container gives an empty
    // one.
    EXPECT_TRUE(Value(5).asVector().empty());
    EXPECT_TRUE(Value("x").asMap().empty());
}

TEST(Value, CopiesAreDeep) {
    ValueMap inner;
    inner.set("n", Value(1));
    ValueVector list{Value("a"), Value(inner)};
    Value original{ValueMap{}};
    original.asMap().set("list", Value(list));

    Value copy = original;
    // Changes the copy at two depths, a map inside the list and the list itself, so sharing at
    // either level would show in the original.
    copy.asMap().find("list")->asVector()[1].asMap().set("n", Value(2));
    copy.asMap().find("list")->asVector().push_back(Value(3));

    const Value& origList = *original.asMap().find("list");
    ASSERT_EQ(origList.asVector().size(), 2u);
    EXPECT_EQ(origList.asVector()[1].asMap().find("n")->asInt(), 1);
    EXPECT_EQ(copy.asMap().find("list")->asVector().size(), 3u);

    // Assigning a value from inside itself must not read freed memory.
    Value tree = original;
    tree = *tree.asMap().find("list");
    EXPECT_TRUE(tree.isVector());
    EXPECT_EQ(tree.asVector()[0].asString(), "a");

    Value moved = std::move(copy);
    EXPECT_TRUE(moved.isMap());
    EXPECT_TRUE(copy.asMap().empty()); // moved-from stays usable
}

TEST(Value, WritableContainersOnNoneAndOtherTypes) {
    Value v;
    // Asking an empty value for a writable list turns it into one, so the element is kept.
    v.asVector().push_back(Value(1));
    EXPECT_TRUE(v.isVector());
    EXPECT_EQ(v.asVector().size(), 1u);

    Value s("text");
    s.asMap().set("k", Value(1)); // a throwaway: the string stays a string
    EXPECT_TRUE(s.isString());
    EXPECT_TRUE(s.asMap().empty());
}

TEST(ValueMap, KeepsInsertionOrderAndReplacesInPlace) {
    ValueMap m;
    m.set("zeta", Value(1));
    m.set("alpha", Value(2));
    m.set("mid", Value(3));
    // Setting a key again replaces its value where it stands: the size stays 3 and "zeta" stays
    // first instead of moving to the end.
    m.set("zeta", Value("again"));
    ASSERT_EQ(m.size(), 3u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(m.find("zeta")->asString(), "again");
    EXPECT_TRUE(m.contains("alpha"));
    EXPECT_EQ(m.find("missing"), nullptr);
}

} // namespace
} // namespace eng
