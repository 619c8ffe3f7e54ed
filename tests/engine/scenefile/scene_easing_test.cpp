// Easing curves of keyframe segments against their formulas, and the names a file may use.
#include "scenefile/scene_easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng::scenefile {
namespace {

// Tests the easing functions with two tables: the first compares single points with values worked
// out from each curve's formula, the second holds the named curves to their end points and then
// tries unknown names. In both, easeFromName turns the text into a kind and applyEase evaluates
// it.
struct EaseCase {
    const char* name;
    // 0 gives the default power of 2 ("in" at 0.5 is 0.25); a rate of 3 gives 0.5^3 = 0.125.
    float rate;
    float t, expected;
};

TEST(SceneEasing, CurvesAtSampleTimes) {
    const float pi = 3.14159265f;
    const EaseCase cases[] = {
        {"linear", 0, 0.3f, 0.3f},
        {"instant", 0, 0.99f, 0},
        {"in", 0, 0.5f, 0.25f},
        {"in", 3, 0.5f, 0.125f},
        {"out", 0, 0.5f, 0.75f},
        {"inout", 0, 0.25f, 0.125f},
        {"inout", 0, 0.75f, 0.875f},
        {"sineOut", 0, 0.5f, std::sin(0.5f * pi / 2)},
        {"expoIn", 0, 0.5f, std::pow(2.0f, -5.0f)},
        {"backOut", 0, 0.5f, 0.25f * (2.70158f * -0.5f + 1.70158f) + 1}, // u = t - 1: u^2((s+1)u + s) + 1
        {"bounceOut", 0, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {"bounceIn", 0, 0.5f, 1 - (7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f)},
        {"elasticOut", 0, 0.5f, std::pow(2.0f, -5.0f) * std::sin((0.5f - 0.075f) * pi * 2 / 0.3f) + 1},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ease ease;
        ASSERT_TRUE(easeFromName(c.name, ease.kind));
        ease.rate = c.rate;
        EXPECT_NEAR(applyEase(ease, c.t), c.expected, 1e-4f);
    }
}

TEST(SceneEasing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // "instant" is left out: it is still 0 at 0.99, so it would fail the check at 0.999.
    for (const char* name : {"linear", "in", "out", "inout", "sineIn", "sineOut", "sineInOut", "expoIn",
                             "expoOut", "expoInOut", "backIn", "backOut", "backInOut", "bounceIn",
                             "bounceOut", "bounceInOut", "elasticIn", "elasticOut", "elasticInOut"}) {
        SCOPED_TRACE(name);
        Ease ease;
        ASSERT_TRUE(easeFromName(name, ease.kind));
        // The bare expoIn formula gives 2^-10, about 0.001, at 0, which this tolerance refuses, so
        // the curve must return its start exactly.
        EXPECT_NEAR(applyEase(ease, 0), 0, 1e-5f);
        EXPECT_NEAR(applyEase(ease, 1), 1, 1e-5f);
        EXPECT_NEAR(applyEase(ease, 0.999f), 1, 0.05f) << "continuous into the end";
    }
    EaseKind kind;
    EXPECT_FALSE(easeFromName("wobble", kind));
    EXPECT_FALSE(easeFromName("Linear", kind)) << "names are exact";
}

} // namespace
} // namespace eng::scenefile
