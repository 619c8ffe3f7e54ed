// The script format of scripted play: what it accepts, in which order, and what it refuses.
#include <gtest/gtest.h>

#include "script.h"

namespace {

// The input frames run 30, 10, 30, 5, 6, 40, 40, 41, so the sort has to move lines. Tap and back
// share frame 30, and screenshot and dump share 40; a sort that is not stable could swap either
// pair.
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
    // Ten lines give eight steps, as the comment and the blank line yield none. The size is
    // asserted, not just expected, because the loop below indexes up to 7.
    ASSERT_EQ(steps->size(), 8u);
    using K = ScriptStep::Kind;
    const K kinds[] = {K::Background, K::Foreground, K::Drag, K::Tap,
                       K::Back,       K::Screenshot, K::Dump, K::Quit};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ((*steps)[i].kind, kinds[i]) << i;
    // The drag was the second action written but lands at index 2, behind frames 5 and 6. Its
    // arguments 1 2 3 4 5 are start point, end point, then step count.
    const ScriptStep& drag = (*steps)[2];
    EXPECT_EQ(drag.frame, 10);
    EXPECT_FLOAT_EQ(drag.x2, 3);
    EXPECT_FLOAT_EQ(drag.y2, 4);
    EXPECT_EQ(drag.steps, 5);
    EXPECT_EQ((*steps)[3].x1, 480);
    EXPECT_EQ((*steps)[5].file, "out.png");

    // The row of -1 is read as given: the parser refuses a negative frame but does not check a
    // build's cell against a board.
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
        "10 down 1",         // a touch step needs its point
        "10 up 1 2 3",
        "10 speed 0", // speeds are 1..3
        "10 speed 4",        "10 speed fast",
        "10 hover 1",       // a hover needs its point
        "10 hover-end 1 2", // and its end none
    };
    // Each line is parsed by itself, so one refusal cannot hide that another line was accepted.
    for (const char* line : bad)
        EXPECT_FALSE(parseScript(line, "test")) << line;
}

// A refused line is quoted in the error escaped: a script from elsewhere cannot send the terminal a
// sequence or fake a line of its own.
TEST(Script, ARefusedLineIsQuotedEscaped) {
    // Capturing has to begin before the parse, since the message is written to stderr during that
    // call.
    testing::internal::CaptureStderr();
    // The literal is split after \x9b because a hex escape takes every hex digit that follows, and
    // the 1 would become part of it. The bytes c2 9b are the UTF-8 form of U+009B, a control
    // character.
    EXPECT_FALSE(parseScript("10 fly \x1b[2J\r\xc2\x9b"
                             "1m",
                             "from\x1b"
                             "there"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "script from\\x1bthere line 1: cannot read \"10 fly \\x1b[2J\\r\\u009b1m\"\n");
}

TEST(Script, ReadsTheLowLevelTouchStepsAndSpeed) {
    // Hover and hover-end share frame 9, so they also rely on written order being kept.
    auto steps = parseScript(
        "5 down 10.5 20\n6 move 11.25 21\n7 up 12 22.125\n8 speed 3\n9 hover 30.5 40\n9 hover-end\n", "test");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 6u);
    using K = ScriptStep::Kind;
    EXPECT_EQ((*steps)[0].kind, K::Down);
    EXPECT_EQ((*steps)[1].kind, K::Move);
    EXPECT_EQ((*steps)[2].kind, K::Up);
    EXPECT_FLOAT_EQ((*steps)[1].x1, 11.25f);
    EXPECT_FLOAT_EQ((*steps)[2].y1, 22.125f);
    EXPECT_EQ((*steps)[3].kind, K::Speed);
    EXPECT_EQ((*steps)[3].speed, 3);
    EXPECT_EQ((*steps)[4].kind, K::Hover);
    EXPECT_FLOAT_EQ((*steps)[4].x1, 30.5f);
    EXPECT_FLOAT_EQ((*steps)[4].y1, 40);
    EXPECT_EQ((*steps)[5].kind, K::HoverEnd);
}

TEST(Script, ARecordedTouchReadsBackToTheSameFloat) {
    // Design points of a window not shown 1:1 are not short decimals.
    const float points[][2] = {
        {480.0f, 320.0f}, {1.0f / 3, 2.0f / 3}, {913.0469f, 0.000123f}, {-7.5e-8f, 1e7f}};
    for (const auto& p : points) {
        auto steps = parseScript(formatRecordedTouch(12, "move", p[0], p[1]), "test");
        ASSERT_TRUE(steps);
        ASSERT_EQ(steps->size(), 1u);
        EXPECT_EQ((*steps)[0].frame, 12);
        // Plain equality is deliberate: EXPECT_FLOAT_EQ would let a value pass that is a few
        // representable steps off.
        EXPECT_EQ((*steps)[0].x1, p[0]) << "bit for bit";
        EXPECT_EQ((*steps)[0].y1, p[1]);
    }
}

TEST(Script, ARecordingsHeaderSaysHowItsRunStarted) {
    RecordHeader written;
    // This is 2^64 - 1, the largest 64-bit seed; reading it through a signed integer or a double
    // would not give it back.
    written.seed = 18446744073709551615ull;
    written.width = 1136;
    written.height = 640;
    written.stage = 23;
    written.lang = "fr";
    written.promoUrl = "http://127.0.0.1:8765";
    const std::string text = formatRecordHeader(written) + "0 down 1 2\n";
    auto header = parseRecordHeader(text, "test");
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isRecord);
    EXPECT_EQ(header->seed, written.seed);
    EXPECT_EQ(header->width, 1136);
    EXPECT_EQ(header->height, 640);
    EXPECT_EQ(header->stage, 23);
    EXPECT_EQ(header->lang, "fr");
    EXPECT_EQ(header->promoUrl, "http://127.0.0.1:8765");
    ASSERT_TRUE(parseScript(text, "test")) << "the header is comments to the script reader";

    // Without the recording's first line, "# seed 5" is an ordinary comment: parsing still
    // succeeds, but no seed is set.
    auto plain = parseRecordHeader("# seed 5\n10 tap 1 2\n", "test");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isRecord) << "only a recording's first line makes a header";
    EXPECT_FALSE(plain->seed);

    // Stage 23 was accepted above, so 24 is the first one past the end. The second seed exceeds
    // 2^64 - 1 and must be refused, not wrapped or clamped.
    const char* bad[] = {"# seed -1",    "# seed 99999999999999999999",
                         "# size 0x640", "# size 960x",
                         "# stage 24",   "# stage 1 2"};
    // The first line of a recording is put in front, as otherwise these lines would pass as
    // comments.
    for (const char* line : bad)
        EXPECT_FALSE(parseRecordHeader(std::string(kRecordFirstLine) + "\n" + line + "\n", "test")) << line;
}

} // namespace
