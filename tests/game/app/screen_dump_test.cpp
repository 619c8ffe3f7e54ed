// The state dump's buttons and screen state: what a script needs to find and tap any button.
#include <gtest/gtest.h>

#include "core/SceneIds.h"
#include "core/StateDump.h"
#include "engine/log.h"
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

} // namespace
