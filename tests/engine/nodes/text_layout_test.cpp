// Right-to-left text and letters a family lacks: which text counts as right to left, the drawing order
// and joining of a line, line breaks within a width, and the face chosen to cover every letter.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/label.h"
#include "nodes/font_library.h"
#include "nodes/text_layout.h"

namespace eng {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// True when the UTF-8 text holds a character of Arabic Presentation Forms-B (joined letter shapes).
bool hasJoinedForms(const std::string& s) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xEF && (b1 == 0xB9 || b1 == 0xBA || b1 == 0xBB))
            return true;
    }
    return false;
}

TEST(TextLayout, RightToLeftIsTheTextOfRightToLeftLetters) {
    struct Case {
        const char* text;
        bool rtl;
    };
    const Case cases[] = {{"Build towers", false}, {"ابنِ الأبراج", true}, {"שלום", true},
                          {"中文 1.0", false},     {"1.0 حول", true},     {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(textlayout::hasRightToLeft(c.text), c.rtl) << c.text;
}

class TextLayoutFont : public ::testing::Test {
protected:
    void SetUp() override {
        font = fonts::open(fonts::match("DejaVu Sans"), 24);
        ASSERT_NE(font, nullptr);
    }
    int width(const std::string& s) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return w;
    }
    TTF_Font* font = nullptr;
};

TEST_F(TextLayoutFont, ALineIsDrawnRightToLeftWithItsLettersJoinedAndItsNumbersInOrder) {
    const std::string visual = textlayout::visualLines(font, "حول 1.0", 0);
    // Drawn left to right: the number first (it ends the sentence), then the word, shaped.
    EXPECT_EQ(visual.rfind("1.0 ", 0), 0u) << visual;
    EXPECT_TRUE(hasJoinedForms(visual)) << visual;
    EXPECT_EQ(visual.find("حول"), std::string::npos);
    // Left-to-right text passes unchanged.
    EXPECT_EQ(textlayout::visualLines(font, "Tower 1.0", 0), "Tower 1.0");
}

TEST_F(TextLayoutFont, LinesBreakBetweenWordsWithinTheWidthAndAtNewlines) {
    const std::string text = "ابنِ الأبراج في الخانات الفارغة بجانب الطريق لإيقاف الأعداء. المس خانة فارغة "
                             "لاختيار برج\nوالمس برجًا لتطويره";
    const std::vector<std::string> got = lines(textlayout::visualLines(font, text, 260));
    ASSERT_GE(got.size(), 4u);
    for (const std::string& line : got) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(width(line), 260) << line;
    }
    // The forced break: the last paragraph's two words fit on one line of their own.
    const std::vector<std::string> whole = lines(textlayout::visualLines(font, text, 0));
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(got.back(), whole.back());
}

TEST(LabelFonts, LettersTheFamilyLacksComeFromAFaceThatHasThem) {
    // Comic Neue has Latin letters only.
    Label* latin = Label::create("Hello", "Comic Neue", 24);
    Label* cyrillic = Label::create("Привет", "Comic Neue", 24);
    ASSERT_TRUE(latin && cyrillic);
    ASSERT_NE(latin->getUsedFontFile().find("ComicNeue"), std::string::npos) << latin->getUsedFontFile();
    EXPECT_EQ(cyrillic->getUsedFontFile().find("ComicNeue"), std::string::npos)
        << cyrillic->getUsedFontFile();
    TTF_Font* used = fonts::open(fonts::FontFile{cyrillic->getUsedFontFile(), 0}, 24);
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(fonts::covers(used, "Привет"));
}

} // namespace
} // namespace eng
