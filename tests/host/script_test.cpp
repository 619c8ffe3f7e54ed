// The script format of scripted play: what it accepts, in which order, and what it refuses.
#include <gtest/gtest.h>

#include "script.h"

namespace {

TEST(Script, ReadsEveryActionAndSortsByFrameKeepingOrderWithinAFrame) {
    auto steps = parseScript("# a comment\n"
                             "\n"
                             "30 tap 480 320\n"
                             "10 drag 1 2 3 4 5\n"
                             "30 back\n"
                             "5 background\n"
                             "6 foreground\n"
                             "40 screenshot out.png\n"
                             "40 dump state.json\n"
                             "41 quit\n",
                             "test");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 8u);
    using K = ScriptStep::Kind;
    const K kinds[] = {K::Background, K::Foreground, K::Drag, K::Tap,
                       K::Back,       K::Screenshot, K::Dump, K::Quit};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ((*steps)[i].kind, kinds[i]) << i;
    const ScriptStep& drag = (*steps)[2];
    EXPECT_EQ(drag.frame, 10);
    EXPECT_FLOAT_EQ(drag.x2, 3);
    EXPECT_FLOAT_EQ(drag.y2, 4);
    EXPECT_EQ(drag.steps, 5);
    EXPECT_EQ((*steps)[3].x1, 480);
    EXPECT_EQ((*steps)[5].file, "out.png");

    auto build = parseScript("70 build 2 5 -1\n", "test");
    ASSERT_TRUE(build);
    ASSERT_EQ(build->size(), 1u);
    EXPECT_EQ((*build)[0].kind, K::Build);
    EXPECT_EQ((*build)[0].towerKind, 2);
    EXPECT_EQ((*build)[0].col, 5);
    EXPECT_EQ((*build)[0].row, -1);
}

TEST(Script, RefusesMalformedLines) {
    const char* bad[] = {
        "tap 1 2",           // no frame
        "10 fly 1 2",        // unknown action
        "10 tap 1",          // missing argument
        "10 tap 1 2 3",      // extra argument
        "10 drag 0 0 1 1 0", // a drag needs at least one step
        "-1 back",           // negative frame
        "10 screenshot",     // no file
        "10 build 2 5",      // a build needs kind, column and row
        "10 build two 5 6",  // whole numbers
    };
    for (const char* line : bad)
        EXPECT_FALSE(parseScript(line, "test")) << line;
}

} // namespace
