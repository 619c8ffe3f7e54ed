// Typed reads of stored text: what each type makes of the other types' text and of junk.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/store/settings_text.h"

namespace st = eng::settings_text;

// Each float goes to text through fromFloat and back through toFloat and must return as the same
// value, so the text needs enough digits: 1/3 cut to six would come back as another float.
TEST(SettingsText, FloatsRoundTripExactly) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 here.
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f / 3.0f,
                            0.1f,
                            -2.5e-7f,
                            3.4e38f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            16777217.0f};
    for (float v : values) {
        const auto back = st::toFloat(st::fromFloat(v));
        ASSERT_TRUE(back) << st::fromFloat(v);
        // -0.0f == 0.0f holds, so the value check below would miss a lost sign.
        EXPECT_EQ(std::signbit(*back), std::signbit(v));
        EXPECT_EQ(*back, v) << st::fromFloat(v);
    }
    EXPECT_TRUE(std::isinf(*st::toFloat(st::fromFloat(std::numeric_limits<float>::infinity()))));
}

TEST(SettingsText, CrossTypeReads) {
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<bool> asBool;
        std::optional<float> asFloat;
    };
    // Fractions are cut toward zero for int, while bool asks whether the number is nonzero: "-0.5"
    // gives 0 but true. "1e300" overflows int and float, yet still reads as true.
    const Case cases[] = {
        {"0", 0, false, 0.0f},
        {"1", 1, true, 1.0f},
        {"-17", -17, true, -17.0f},
        {"2147483647", 2147483647, true, 2147483647.0f},
        {"2147483648", std::nullopt, true, 2147483648.0f}, // beyond int: the caller's default
        {"3.75", 3, true, 3.75f},
        {"-0.5", 0, true, -0.5f},
        {"true", 1, true, 1.0f},
        {"FALSE", 0, false, 0.0f},
        {"yes", 1, true, 1.0f},
        {"off", 0, false, 0.0f},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt, std::nullopt},
        {"hello", std::nullopt, std::nullopt, std::nullopt},
        {"1e3", 1000, true, 1000.0f},
        {"1e300", std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(st::toInt(c.text), c.asInt);
        EXPECT_EQ(st::toBool(c.text), c.asBool);
        EXPECT_EQ(st::toFloat(c.text), c.asFloat);
    }
}

TEST(SettingsText, WrittenFormsReadBackAsTheirType) {
    // An empty optional never equals a plain value, so text that fails to parse fails these checks
    // too.
    for (int v : {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_EQ(st::toInt(st::fromInt(v)), v);
    EXPECT_EQ(st::toBool(st::fromBool(true)), true);
    EXPECT_EQ(st::toBool(st::fromBool(false)), false);
}
