// The state dump's buttons and screen state: what a script needs to find and tap any button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/SceneIds.h"
#include "core/StateDump.h"
#include "engine/log.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"

namespace {

using ScreenDumpTest = screentest::ScreenTest;

TEST_F(ScreenDumpTest, ListsTheVisibleButtonsWithTheirRectanglesAndTheScreensState) {
    screentest::show(SceneId::MainMenu, SceneSwitch::Replace);
    Json::Value dump = StateDump::collect();
    ASSERT_EQ(dump["screen"].asString(), "MainMenuLayer");
    // One carousel button is visible (the others are hidden), and the two arrows.
    int carousel = 0;
    for (const Json::Value& b : dump["buttons"]) {
        const std::string handler = b["handler"].asString();
        if (handler == "press") {
            ++carousel;
            EXPECT_EQ(b["tag"].asInt(), 0);
            EXPECT_TRUE(b["enabled"].asBool());
            // 250 x 250, centred at 50 % x 40 % of 960 x 640.
            const Json::Value& r = b["rect"];
            EXPECT_FLOAT_EQ(r[0].asFloat(), 355);
            EXPECT_FLOAT_EQ(r[1].asFloat(), 131);
            EXPECT_FLOAT_EQ(r[2].asFloat(), 250);
            EXPECT_FLOAT_EQ(r[3].asFloat(), 250);
        } else {
            EXPECT_TRUE(handler == "press_left" || handler == "press_right") << handler;
        }
    }
    EXPECT_EQ(carousel, 1);
    EXPECT_EQ(dump["buttons"].size(), 3u);
    EXPECT_EQ(dump["screenState"]["curSel"].asInt(), 0);
    EXPECT_EQ(dump["screenState"]["maxCount"].asInt(), 6);

    values().limitStage = 2;
    values().curMode = 0;
    screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
    dump = StateDump::collect();
    const Json::Value& stages = dump["screenState"]["stages"];
    ASSERT_EQ(stages.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(stages[i].asBool(), i <= 2) << i;
    EXPECT_FALSE(dump["screenState"].isMember("curSel"));
}

TEST_F(ScreenDumpTest, AFileThatCannotBeWrittenIsNamedEscapedInOneLine) {
    eng::clearLogLines();
    EXPECT_FALSE(StateDump::writeFile("/nonexistent-folder/dump\n\x1b[2J.json"));
    ASSERT_EQ(eng::logLines().size(), 1u);
    EXPECT_EQ(eng::logLines()[0], "StateDump: cannot write \"/nonexistent-folder/dump\\n\\x1b[2J.json\"");
}

std::string contentsOf(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A dump replaces the file whole: a reader that opened the last one still reads it to its end, untouched
// by the next write (one written in place would hand it the new bytes, or a mix), and nothing is left
// beside it. Through a link, the file it names is replaced and the link stays.
TEST_F(ScreenDumpTest, ADumpReplacesTheFileWholeUnderAReaderOfTheLastOne) {
    namespace fs = std::filesystem;
    const fs::path dir = gametest::makeTempDir();
    const fs::path file = dir / "dump.json";
    values().money = 111;
    ASSERT_TRUE(StateDump::writeFile(file.string()));
    std::ifstream reader(file, std::ios::binary);
    ASSERT_TRUE(reader);
    std::ifstream copy(file, std::ios::binary);
    const std::string first = contentsOf(copy);
    ASSERT_NE(first.find("\"money\" : 111"), std::string::npos);

    values().money = 222222;
    ASSERT_TRUE(StateDump::writeFile(file.string()));
    EXPECT_EQ(contentsOf(reader), first);
    std::ifstream now(file, std::ios::binary);
    EXPECT_NE(contentsOf(now).find("\"money\" : 222222"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"dump.json"});

    const fs::path link = dir / "latest.json";
    fs::create_symlink(file, link);
    values().money = 333;
    ASSERT_TRUE(StateDump::writeFile(link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    std::ifstream viaLink(file, std::ios::binary);
    EXPECT_NE(contentsOf(viaLink).find("\"money\" : 333"), std::string::npos);
}

} // namespace
