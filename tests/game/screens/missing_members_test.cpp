// Scene files that leave out a screen's members: each screen is still built and names every member it did
// not get in one log line; the game's own files give them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "core/SceneTable.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/ref_ptr.h"
#include "engine/scene.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"

namespace {

// Builds screens from cut-down scene files and reads the log for the members they miss. SetUp puts
// a temporary folder ahead of the usual search paths, so a file written there is found before the
// content's file of the same name, while everything else still comes from the content. A test that
// needs the complete screen must therefore build it before writing its own file.
class MissingMembersTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dir_ = gametest::makeTempDir();
        // An ofstream does not create folders, so without this the files under ccbi/ would
        // silently not be written.
        std::filesystem::create_directories(dir_ + "ccbi");
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        std::vector<std::string> paths{dir_};
        paths.insert(paths.end(), savedPaths_.begin(), savedPaths_.end());
        eng::FileUtils::instance().setSearchPaths(paths);
    }
    void TearDown() override {
        // The paths belong to the shared FileUtils and would otherwise stay in front for later
        // tests.
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        ScreenTest::TearDown();
    }
    // A scene file in front of the content's.
    void writeFile(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a scene is built from it. The name carries its folder but no extension, as in
        // "ccbi/bangzhu".
        std::ofstream(dir_ + name + ".json") << json << "\n";
    }
    // A scene file of only the screen's root node.
    void emptyFile(const std::string& name, const char* type, const char* className) {
        writeFile(name,
                  std::string(R"({"root": {"type": ")") + type + R"(", "class": ")" + className + R"("}})");
    }

private:
    std::string dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(MissingMembersTest, EachScreenNamesTheMembersItsFileLeftOut) {
    struct Case {
        int id;
        const char* file;
        const char* type;
        // Parts of log lines, not whole ones: some start with the class name, while others give
        // only the member and so match within a longer line.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {SceneId::MainMenu,
         "ccbi/fengmian",
         "Layer",
         {"MenuLayer: the scene file gives no sprite \"title\"",
          "MenuLayer: the scene file gives no menu \"menu\""}},
        {SceneId::ModeSelect,
         "ccbi/changjingxuanze",
         "Node",
         {"no menu item \"item_0\"", "no menu item \"item_1\"", "no menu item \"item_2\""}},
        {SceneId::StageSelect, "ccbi/guanka3", "Layer", {"no menu item \"but_0\"", "no menu item \"but_7\""}},
        {SceneId::SoundSettings,
         "ccbi/shengyinshezhi",
         "Node",
         {"GameSetLayer: the scene file gives no menu item \"anniu\""}},
        {SceneId::Help,
         "ccbi/bangzhu",
         "Node",
         {"GameHelpLayer: the scene file gives no label \"labelTitle\""}},
        {SceneId::ExitBattle, "ccbi/tuichu", "Node", {"ExitLayer: the scene file gives no sprite \"title\""}},
        {SceneId::Shop,
         "ccbi/shangdianjiemian",
         "Node",
         {"GameShopLayer: the scene file gives no sprite \"sp_money\"", "no menu item \"but_bg_0_item\"",
          "no menu item \"but_bg_3_item\""}},
    };
    values().curMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The game's own file gives them all.
        eng::clearLogLines();
        // The scene is built directly and not through a scene switch, so the test sets the current
        // id itself.
        Game::shareGame()->curSceneId = c.id;
        eng::RefPtr<eng::Scene> complete = SceneTable::build(c.id);
        ASSERT_NE(complete.get(), nullptr);
        EXPECT_FALSE(eng::logContains("the scene file gives no"));

        // From here on the short file hides the complete one until TearDown. Each case has a file
        // of its own, so later cases still find their complete one.
        emptyFile(c.file, c.type, SceneTable::className(c.id));
        eng::clearLogLines();
        Game::shareGame()->curSceneId = c.id;
        eng::RefPtr<eng::Scene> scene = SceneTable::build(c.id);
        // Missing members must be reported without stopping the build.
        ASSERT_NE(scene.get(), nullptr);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(eng::logContains(line)) << line;
    }
}

TEST_F(MissingMembersTest, TheShopNamesEachMarkItsFileLeftOut) {
    // The four buttons in their menu, but only item 1's selection mark and item 2's bought mark beside it.
    std::string buttons;
    // Writes four items joined by commas; t = 1 gives one with tag 1 and member "but_bg_1_item",
    // led by ", ".
    for (int t = 0; t < 4; ++t) {
        buttons += std::string(t ? ", " : "") +
                   R"({"type": "MenuItemImage", "normalFrame": "shop_item0.png", )" +
                   R"("handler": "press", "tag": )" + std::to_string(t) + R"(, "member": "but_bg_)" +
                   std::to_string(t) + R"(_item"})";
    }
    // Selection marks have the item's number as tag and bought marks 10 more, so item 2's bought
    // mark is 12.
    writeFile("ccbi/shangdianjiemian", R"({"atlases": ["ccbi/shop_ui.plist"], "root": {"type": "Node",
        "class": "GameShopLayer", "children": [{"type": "Node", "children": [
        {"type": "Sprite", "frame": "shop_coin.png", "member": "sp_money"},
        {"type": "Node", "children": [{"type": "Sprite", "frame": "shop_sel.png", "tag": 1},
          {"type": "Sprite", "frame": "shop_owned.png", "tag": 12},
          {"type": "Menu", "children": [)" +
                                           buttons + "]}]}]}]}}");
    eng::RefPtr<eng::Scene> scene = SceneTable::build(SceneId::Shop);
    ASSERT_NE(scene.get(), nullptr);
    // The space after the number matters: without it a search for tag 1 would also match the lines
    // for 10, 11 and 13, and the check for 1 below would fail.
    for (int mark : {0, 2, 3, 10, 11, 13})
        EXPECT_TRUE(eng::logContains("no mark with tag " + std::to_string(mark) + " ")) << mark;
    for (int mark : {1, 12})
        EXPECT_FALSE(eng::logContains("no mark with tag " + std::to_string(mark) + " ")) << mark;
    // All four buttons are in the file, so only marks may be reported.
    EXPECT_FALSE(eng::logContains("gives no menu item"));
}

} // namespace
