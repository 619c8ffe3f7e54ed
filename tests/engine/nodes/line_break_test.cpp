// Line breaking by the Unicode rules: where lines may break in Chinese, English and mixed text, what
// happens to spaces, newlines and a run that has no break opportunity, with a measure of one unit per
// character so every expected line can be read off the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodes/line_break.h"

namespace eng {
namespace {

// One unit per character (UTF-8 lead bytes).
int characters(const std::string& s) {
    int n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

struct BreakCase {
    const char* name;
    const char* text;
    int width;
    std::vector<std::string> lines;
};

const BreakCase kCases[] = {
    {"words_break_at_spaces_which_are_dropped",
     "Build towers on the free cells",
     12,
     {"Build towers", "on the free", "cells"}},
    {"a_line_that_fits_stays_whole", "Tap again to buy", 16, {"Tap again to buy"}},
    {"newlines_always_break", "Help\nAbout", 40, {"Help", "About"}},
    {"width_zero_breaks_only_at_newlines", "one two three\nfour", 0, {"one two three", "four"}},
    // A closing comma never starts a line and a number is never cut: "300，" moves down whole.
    {"chinese_keeps_numbers_and_closing_marks",
     "开始战斗时如果金币不足300，你将获得",
     12,
     {"开始战斗时如果金币不足", "300，你将获得"}},
    {"chinese_full_stop_stays_on_its_line", "防御塔会自动攻击。点击它", 9, {"防御塔会自动攻击。", "点击它"}},
    {"a_word_longer_than_the_line_is_cut_between_characters",
     "abcdefghij klm",
     4,
     {"abcd", "efgh", "ij", "klm"}},
    {"empty_text_is_one_empty_line", "", 10, {""}},
};

class LineBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreak, BreaksWhereTheRulesAllow) {
    const BreakCase& c = GetParam();
    const std::vector<std::string> lines = linebreak::breakLines(c.text, c.width, characters);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) {
        if (c.width > 0) {
            EXPECT_LE(characters(line), c.width) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreak, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace eng
