// The help and about pages: the texts by language and edition, "none" showing no body, a long text that
// scrolls from its first line to its last, and the way back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/file_utils.h"
#include "engine/host_platform.h"
#include "engine/language.h"
#include "engine/render_view.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/GameHelpLayer.h"
#include "widgets/XJScrollLabel.h"

namespace {

using screentest::press;
using screentest::running;
using screentest::show;

// Turns an edition's code into its index in editionCodes, the form values().edition takes, so the
// cases can name editions and do not depend on the table's order. An unknown code gives -1, which
// the callers store unchecked, so a case must use a code from the table.
int editionRow(const std::string& code) {
    for (int i = 0; i < kEditionCount; ++i)
        if (code == editionCodes[i])
            return i;
    return -1;
}

// A test sets language, edition or its own strings first and then calls open, which builds a new
// page from them. Only the search paths are put back here, and only if useStrings changed them.
class HelpTest : public screentest::ScreenTest {
protected:
    // The flag covers a saved list that was itself empty: without it the test's folder would stay
    // in the search paths for later tests.
    void TearDown() override {
        if (!savedPaths_.empty() || overridden_)
            eng::FileUtils::instance().setSearchPaths(savedPaths_);
        ScreenTest::TearDown();
    }
    // Puts a "string.plist" of the test's own in front of the content's.
    void useStrings(const std::string& entries) {
        // The folder is joined to the file name as it is, so it must end in a separator. The
        // stream is a temporary that closes at the end of its statement, so the file is complete
        // before the new paths can lead to it. Call this once per test: a second call would save
        // the already extended list, and TearDown would restore that one.
        const std::string dir = gametest::makeTempDir();
        std::ofstream(dir + "string.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>)" << entries << "</dict></plist>\n";
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        overridden_ = true;
        std::vector<std::string> paths{dir};
        paths.insert(paths.end(), savedPaths_.begin(), savedPaths_.end());
        eng::FileUtils::instance().setSearchPaths(paths);
    }
    // Repeats the text in twelve elements, so the result does not depend on which of them the page
    // reads for the language. Key and text go into the XML unescaped and must not contain & or <.
    static std::string entry(const std::string& key, const std::string& text) {
        std::string out = "<key>" + key + "</key><array>";
        for (int i = 0; i < 12; ++i)
            out += "<string>" + text + "</string>";
        return out + "</array>";
    }
    // The main menu is put underneath first, so each round starts from the same stack and the
    // page's back button has a screen to return to. Gives null when the page that came up is not a
    // GameHelpLayer.
    GameHelpLayer* open(int id) {
        show(SceneId::MainMenu, SceneSwitch::Replace);
        show(id, SceneSwitch::Push);
        return running<GameHelpLayer>();
    }

private:
    std::vector<std::string> savedPaths_;
    bool overridden_ = false;
};

TEST_F(HelpTest, TextsFollowTheLanguageAndTheEdition) {
    struct Case {
        const char* lang;
        int id;
        const char* edition;
        const char* title;
        const char* bodyStart; // null: no body
    };
    const Case cases[] = {
        {"en", SceneId::Help, "std", "Help", "Build towers on the free cells"},
        {"zh", SceneId::Help, "std", "帮助", "在道路旁的空地上建造防御塔"},
        {"ar", SceneId::Help, "std", "مساعدة", "ابنِ الأبراج"},
        {"ru", SceneId::Help, "logo", "Помощь", "Стройте башни"},
        {"fr", SceneId::About, "std", "À propos", "Tower Defense 1.0\nDéfendez le chemin"},
        {"ja", SceneId::About, "logo", "このゲームについて",
         "タワーディフェンス 1.0\n3つの土地と24のステージ"},
        {"en", SceneId::About, "test", "About", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.id) + " " + c.edition);
        eng::setLanguageOverride(c.lang);
        values().edition = editionRow(c.edition);
        GameHelpLayer* page = open(c.id);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getTitle(), nullptr);
        EXPECT_EQ(page->getTitle()->getString(), c.title);
        // A std::string must not be built from a null pointer, so "no body" becomes the empty
        // string. It needs its own branch below, since an empty prefix would match every text.
        const std::string expected = c.bodyStart ? c.bodyStart : "";
        if (expected.empty()) {
            EXPECT_EQ(page->getBody(), nullptr);
            EXPECT_EQ(screentest::find<XJScrollLabel>(page), nullptr);
        } else {
            ASSERT_NE(page->getBody(), nullptr);
            // With a start position of 0, rfind can match only at index 0, so this is a prefix
            // test: any other text gives npos.
            EXPECT_EQ(page->getBody()->getLabel()->getString().rfind(expected, 0), 0u);
        }
    }
}

TEST_F(HelpTest, EachEditionsAboutTextNamesItsEdition) {
    struct Case {
        const char* lang;
        const char* edition;
        const char* lastLine;
    };
    const Case cases[] = {{"en", "full", "Full edition"},
                          {"de", "tv", "TV-Ausgabe"},
                          {"zh", "cn_store", "中国应用商店版"},
                          {"ar", "tablet", "إصدار الأجهزة اللوحية"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        eng::setLanguageOverride(c.lang);
        values().edition = editionRow(c.edition);
        GameHelpLayer* page = open(SceneId::About);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getBody(), nullptr);
        const std::string body = page->getBody()->getLabel()->getString();
        // The leading line break makes the match cover the whole last line: "\nFull edition" fails
        // on a line that merely ends in those words, and also on a text with a line break after
        // them.
        const std::string ending = std::string("\n") + c.lastLine;
        // The sizes are unsigned: with a body shorter than the ending the subtraction below would
        // wrap around and substr would throw.
        ASSERT_GE(body.size(), ending.size());
        EXPECT_EQ(body.substr(body.size() - ending.size()), ending);
    }
}

TEST_F(HelpTest, TheAboutTextIsTheEditionsOwn) {
    // Each edition's text sits under "about_" plus its code. With texts of the test's own the
    // whole body can be compared, and "none" must lead to no body at all, not to the word on the
    // page.
    useStrings(entry("about_title", "About") + entry("about_std", "standard text") +
               entry("about_full", "full text") + entry("about_test", "none"));
    struct Case {
        const char* edition;
        const char* body;
    };
    for (const Case& c : {Case{"std", "standard text"}, Case{"full", "full text"}, Case{"test", nullptr}}) {
        SCOPED_TRACE(c.edition);
        values().edition = editionRow(c.edition);
        GameHelpLayer* page = open(SceneId::About);
        ASSERT_NE(page, nullptr);
        if (c.body) {
            ASSERT_NE(page->getBody(), nullptr);
            EXPECT_EQ(page->getBody()->getLabel()->getString(), c.body);
        } else {
            EXPECT_EQ(page->getBody(), nullptr);
        }
    }
}

TEST_F(HelpTest, ALongTextScrollsFromItsFirstLineToItsLastAndStops) {
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "Paragraph " + std::to_string(i) + " of the help.\n";
    useStrings(entry("help", text) + entry("help_title", "Help"));
    GameHelpLayer* page = open(SceneId::Help);
    ASSERT_NE(page, nullptr);
    XJScrollLabel* body = page->getBody();
    ASSERT_NE(body, nullptr);
    // The box: 25 points from the sides, 100 from the bottom and the top band.
    EXPECT_EQ(body->getPosition(), eng::Vec2(25, 100));
    EXPECT_EQ(body->getScrollView()->getViewSize(), eng::Size(960 - 50, 640 - 200));
    eng::ScrollView* view = body->getScrollView();
    const float textH = body->getLabel()->getContentSize().height;
    // The text must be over 880 points high, two boxes of 440, so that there is real scrolling to
    // do.
    ASSERT_GT(textH, 440 * 2);
    // The offset places the text's lower edge relative to the box's. A text 1000 high would start
    // at 440 - 1000 = -560, its top level with the top of the box, and end at 0, its foot on the
    // box's foot.
    const float first = 440 - textH;
    EXPECT_EQ(view->getContentOffset().y, first);
    // Drag the text up with the mouse until it stops: its last line at the bottom of the box.
    for (int i = 0; i < 12; ++i) {
        eng::RenderView* rv = eng::RenderView::instance();
        // Both ends of the drag lie inside the box, which spans 100 to 540 in height. The host
        // takes screen positions, so the design points are converted first.
        eng::Vec2 a = rv->designToScreen(eng::Vec2(480, 150)), b = rv->designToScreen(eng::Vec2(480, 500));
        eng::host::touchDown(0, a.x, a.y);
        // Seven even moves of 50 design points each, from 150 up to 500, the last one landing
        // exactly on the release point. Twelve such drags ask for 4200 points in all.
        for (int k = 1; k <= 7; ++k)
            eng::host::touchMove(0, a.x + (b.x - a.x) * k / 7, a.y + (b.y - a.y) * k / 7);
        eng::host::touchUp(0, b.x, b.y);
        gametest::frames(1);
    }
    // Exactly 0 after the repeated drags shows that the text stops at its last line and is not
    // pulled on past it.
    EXPECT_EQ(view->getContentOffset().y, 0);
    // Back pops to the main menu.
    ASSERT_TRUE(press("back"));
    screentest::settle();
    EXPECT_EQ(screentest::screen(), "MainMenuLayer");
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::MainMenu);
}

} // namespace
