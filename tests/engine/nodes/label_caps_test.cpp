// Labels given hostile text or sizes (a scene file or a downloaded text can hold anything): the font size
// and the text length are capped with one log line, the text cut at a character boundary, and a picture
// that would pass the largest texture side is refused from its measure, before its pixels exist.
#include <gtest/gtest.h>

#include <string>

#include "engine/autorelease_pool.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng {
namespace {

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(LabelCaps, AHugeFontSizeIsDrawnAtTheLargestSize) {
    clearLogLines();
    Label* label = Label::create("Wave 1", "DejaVu Sans", 10000);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontSize(), 256);
    EXPECT_TRUE(logContains("font size 10000 is drawn at 256"));
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_LE(label->getTexture()->getPixelsHigh(), Texture2D::kMaxSide);
    // Set later, the same; a size within the cap is taken as it is.
    label->setFontSize(1e30f);
    EXPECT_EQ(label->getFontSize(), 256);
    label->setFontSize(30);
    EXPECT_EQ(label->getFontSize(), 30);
}

TEST(LabelCaps, ALongTextIsCutAtACharacterBoundary) {
    struct Case {
        const char* name;
        std::string text;
        size_t keptBytes; // at most the cap, and whole characters
    };
    const Case cases[] = {
        {"ascii", repeat("word ", 16000), 16384},
        {"three-byte characters", repeat("\xE2\x82\xAC", 10000), 16383}, // the euro sign
        {"at the cap", repeat("a", 16384), 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLogLines();
        Label* label = Label::create("", "DejaVu Sans", 12, Size(300, 0));
        ASSERT_NE(label, nullptr);
        label->setString(c.text);
        EXPECT_EQ(label->getString().size(), c.keptBytes);
        EXPECT_EQ(c.text.compare(0, c.keptBytes, label->getString()), 0);
        EXPECT_EQ(logContains("is cut to"), c.text.size() > c.keptBytes);
    }
}

TEST(LabelCaps, APictureLargerThanATextureIsRefusedFromItsMeasure) {
    struct Case {
        const char* name;
        std::string text;
        Size dimensions;
    };
    const Case cases[] = {
        {"4,095 line breaks", "a" + repeat("\n", 4095) + "b", Size()},
        {"one line of 16,000 letters", repeat("m", 16000), Size()},
        {"a box wider than any texture", "Hi", Size(1e9f, 20)},
        {"a box taller than any texture", "Hi", Size(100, 5000)},
        {"a box beyond any number", "Hi", Size(3e38f, 3e38f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLogLines();
        Label* label = Label::create(c.text, "DejaVu Sans", 12, c.dimensions);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTexture(), nullptr);
        EXPECT_TRUE(logContains("pixels a side"));
        // A text that fits gets its picture again.
        label->setDimensions(Size());
        label->setString("Wave 2");
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_GT(label->getTexture()->getPixelsWide(), 0);
    }
}

TEST(LabelCaps, ALabelThatLosesItsPictureQueuesNothing) {
    struct Case {
        const char* name;
        void (*change)(Label*);
    };
    const Case cases[] = {
        {"emptied", [](Label* l) { l->setString(""); }},
        {"refused", [](Label* l) { l->setDimensions(Size(1e9f, 20)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Label> label = Label::create("Wave 1", "DejaVu Sans", 12);
        ASSERT_NE(label, nullptr);
        RenderQueue queue;
        label->visit(queue, AffineTransform::identity());
        ASSERT_EQ(queue.getQuads().size(), 1u);
        EXPECT_EQ(queue.getRuns()[0].texture, label->getTexture());
        c.change(label);
        AutoreleasePool::instance().drain(); // the old picture is gone
        queue.clear();
        label->visit(queue, AffineTransform::identity());
        EXPECT_EQ(label->getTexture(), nullptr);
        EXPECT_TRUE(queue.getQuads().empty());
    }
}

} // namespace
} // namespace eng
