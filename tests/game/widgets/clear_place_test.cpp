// Room for one more control: the first place, at the largest size, inside the screen and a gap away from
// every box already taken; nothing clear gives the first place at the smallest size, marked as not clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/ClearPlace.h"

namespace {

TEST(ClearPlace, TakesTheFirstClearPlaceAtTheLargestSize) {
    const eng::Rect screen(0, 0, 100, 100);
    const eng::Size size(40, 20);
    // Under the rest (centre 50, 15) and at the top right (centre right-aligned, 85).
    const std::vector<clearplace::Candidate> places = {
        [](eng::Size) { return eng::Vec2(50, 15); },
        [](eng::Size s) { return eng::Vec2(98 - s.width / 2, 85); },
    };
    struct Case {
        const char* name;
        std::vector<eng::Rect> taken;
        eng::Vec2 centre;
        float scale;
        bool clear;
    };
    const Case cases[] = {
        {"nothing in the way", {}, {50, 15}, 1, true},
        {"the foot taken: the top right", {{0, 20, 100, 10}}, {78, 85}, 1, true},
        // The foot is 26 high from 0: a 20-high control keeps 2 points above and below only at 0.9 (18).
        {"both too low at full size: the foot a little smaller",
         {{0, 26, 100, 50}, {0, 76, 100, 24}},
         {50, 15},
         0.9f,
         true},
        // Full size the foot ends at x 70, a point short of the box: too close; at 0.9 it ends at 68.
        {"a box 1 point away is too close", {{71, 5, 10, 10}, {0, 76, 100, 24}}, {50, 15}, 0.9f, true},
        {"nothing clear: the first place at the smallest size", {{0, 0, 100, 100}}, {50, 15}, 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const clearplace::Place p = clearplace::find(screen, size, places, c.taken, {1.0f, 0.9f, 0.6f}, 2);
        EXPECT_FLOAT_EQ(p.centre.x, c.centre.x);
        EXPECT_FLOAT_EQ(p.centre.y, c.centre.y);
        EXPECT_FLOAT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.clear, c.clear);
    }
}

TEST(ClearPlace, APlaceLeavingTheScreenIsNotClear) {
    const eng::Rect screen(0, 0, 100, 100);
    // The first place hangs over the left edge; the second is inside.
    const clearplace::Place p = clearplace::find(
        screen, eng::Size(40, 20),
        {[](eng::Size) { return eng::Vec2(10, 50); }, [](eng::Size) { return eng::Vec2(50, 50); }}, {},
        {1.0f}, 2);
    EXPECT_TRUE(p.clear);
    EXPECT_FLOAT_EQ(p.centre.x, 50);
}

} // namespace
