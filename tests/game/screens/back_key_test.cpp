// The phone's back key on every screen around the battle does what the screen's own back or close button
// does (the exit confirmation answers no), and the recommendation screen closes on it: each case is
// played twice, once with the button and once with the key, and both must end on the same screen, which
// is not the one they started on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "promo/MoreGame.h"
#include "promo/TuiJianLayer.h"

namespace {

struct Step {
    int id, how;
};

struct BackCase {
    const char* name;
    std::vector<Step> open; // shown in order; the last is the screen under test
    const char* button;     // its back or close button's handler
    const char* expected;   // the screen class both end on
};

void PrintTo(const BackCase& c, std::ostream* out) {
    *out << c.name;
}

// Where a press leads: the running screen and the scene id last asked for, and whether the game ended.
struct Outcome {
    std::string screen;
    int sceneId;
    bool ended;
    bool operator==(const Outcome&) const = default;
};

class BackKey : public screentest::ScreenTest, public ::testing::WithParamInterface<BackCase> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        battle_ = std::make_unique<gametest::FakeScreen>(SceneId::Battle);
    }
    void TearDown() override {
        battle_.reset();
        ScreenTest::TearDown();
    }
    // Opens the case's screens from the main menu, then leaves the last one by the button or the key.
    Outcome leave(const BackCase& c, bool byKey) {
        gametest::resetToStandIn();
        screentest::show(SceneId::MainMenu, SceneSwitch::Replace);
        for (const Step& s : c.open)
            screentest::show(s.id, s.how);
        const std::string before = screentest::screen();
        EXPECT_NE(before, c.expected) << "the case must start elsewhere";
        if (byKey) {
            eng::host::backKey();
            gametest::frames(1);
        } else {
            EXPECT_TRUE(screentest::press(c.button)) << "no button \"" << c.button << "\" on " << before;
        }
        screentest::settle();
        return {screentest::screen(), Game::shareGame()->curSceneId, eng::Director::instance().hasEnded()};
    }

private:
    std::unique_ptr<gametest::FakeScreen> battle_;
};

TEST_P(BackKey, DoesWhatTheScreensOwnBackButtonDoes) {
    const BackCase& c = GetParam();
    const Outcome pressed = leave(c, false);
    const Outcome key = leave(c, true);
    EXPECT_EQ(pressed.screen, c.expected);
    EXPECT_EQ(key.screen, pressed.screen);
    EXPECT_EQ(key.sceneId, pressed.sceneId);
    EXPECT_FALSE(key.ended) << "the back key never ends the game from here";
    EXPECT_EQ(key.ended, pressed.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackKey,
    ::testing::Values(
        BackCase{"map_sets", {{SceneId::ModeSelect, SceneSwitch::Replace}}, "back", "MainMenuLayer"},
        BackCase{"stages",
                 {{SceneId::ModeSelect, SceneSwitch::Replace}, {SceneId::StageSelect, SceneSwitch::Replace}},
                 "back",
                 "ModeLayer"},
        BackCase{"sound", {{SceneId::SoundSettings, SceneSwitch::Push}}, "close", "MainMenuLayer"},
        BackCase{"help", {{SceneId::Help, SceneSwitch::Push}}, "back", "MainMenuLayer"},
        BackCase{"about", {{SceneId::About, SceneSwitch::Push}}, "back", "MainMenuLayer"},
        BackCase{"exit_answers_no", {{SceneId::ExitGame, SceneSwitch::Push}}, "but_no", "MainMenuLayer"},
        // Over the battle (a stand-in here): the shop and help close back onto it.
        BackCase{"shop_over_battle",
                 {{SceneId::Battle, SceneSwitch::Replace}, {SceneId::Shop, SceneSwitch::Push}},
                 "back",
                 "GameLayer"},
        BackCase{"help_over_battle",
                 {{SceneId::Battle, SceneSwitch::Replace}, {SceneId::Help, SceneSwitch::Push}},
                 "back",
                 "GameLayer"}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

using RecommendationBackKey = screentest::ScreenTest;

TEST_F(RecommendationBackKey, ClosesTheScreenAndLeavesTheMenuBeneath) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        screentest::RecordingHost host;
        screentest::show(SceneId::MainMenu, SceneSwitch::Replace);
        MoreGame* more = MoreGame::shareMoreGame();
        more->busy = true;
        more->showTuiJian();
        gametest::frames(2);
        ASSERT_NE(screentest::running<TuiJianLayer>(), nullptr);
        if (byKey)
            eng::host::backKey();
        else
            ASSERT_TRUE(screentest::press("pressBack"));
        gametest::frames(2);
        EXPECT_EQ(screentest::running<TuiJianLayer>(), nullptr);
        EXPECT_EQ(screentest::screen(), "MainMenuLayer");
        EXPECT_EQ(host.exits, 0) << "the key was the screen's, not the menu's";
        // Once the screen is gone the menu's own back key (asking the host to exit) is back.
        eng::host::backKey();
        screentest::settle();
        EXPECT_EQ(host.exits, 1);
        more->busy = false;
    }
}

} // namespace
