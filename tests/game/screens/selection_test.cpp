// The map-set and stage selection: which map sets and stages are open for a progress, what a stage press
// starts, the refusal of a locked stage and the way back to the main menu.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "core/SceneTable.h"
#include "engine/log.h"
#include "engine/ref_ptr.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/GameModeLayer.h"
#include "screens/StageLayer.h"

namespace {

using screentest::press;
using screentest::running;
using screentest::show;

using SelectionTest = screentest::ScreenTest;

TEST_F(SelectionTest, MapSetsAndStagesOpenOneByOneWithTheProgress) {
    struct Case {
        int limitStage;
        bool mapSetOpen[3];
        int openStages[3]; // open buttons (from button 0 on) in each map set
    };
    const Case cases[] = {
        {0, {true, false, false}, {1, 0, 0}}, {5, {true, false, false}, {6, 0, 0}},
        {7, {true, false, false}, {8, 0, 0}}, {8, {true, true, false}, {8, 1, 0}},
        {9, {true, true, false}, {8, 2, 0}},  {16, {true, true, true}, {8, 8, 1}},
        {23, {true, true, true}, {8, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitStage);
        values().limitStage = c.limitStage;
        // Built by the dispatcher's table and the real reader; no need to show each one.
        eng::RefPtr<eng::Scene> modeScene = SceneTable::build(SceneId::ModeSelect);
        GameModeLayer* modes = screentest::find<GameModeLayer>(modeScene);
        ASSERT_NE(modes, nullptr);
        for (int m = 0; m < 3; ++m) {
            ASSERT_NE(modes->getItem(m), nullptr);
            EXPECT_EQ(modes->getItem(m)->isEnabled(), c.mapSetOpen[m]) << "map set " << m;
            EXPECT_EQ(modes->getItem(m)->getTag(), m);
        }
        for (int m = 0; m < 3; ++m) {
            values().curMode = m;
            eng::RefPtr<eng::Scene> stageScene = SceneTable::build(SceneId::StageSelect);
            StageLayer* stages = screentest::find<StageLayer>(stageScene);
            ASSERT_NE(stages, nullptr);
            for (int t = 0; t < 8; ++t) {
                ASSERT_NE(stages->getButton(t), nullptr);
                EXPECT_EQ(stages->getButton(t)->getTag(), t);
                EXPECT_EQ(stages->getButton(t)->isEnabled(), t < c.openStages[m])
                    << "map set " << m << " button " << t;
            }
        }
    }
}

TEST_F(SelectionTest, AMapSetPressOpensItsStageListAndAStagePressItsBattle) {
    gametest::FakeScreen battle(SceneId::Battle);
    values().limitStage = 23;
    show(SceneId::ModeSelect, SceneSwitch::Replace);
    ASSERT_TRUE(press("press", 2));
    screentest::settle();
    EXPECT_EQ(values().curMode, 2);
    EXPECT_EQ(screentest::screen(), "StageLayer");
    ASSERT_TRUE(press("press", 3));
    screentest::settle();
    EXPECT_EQ(values().curStage, 19);
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::Battle);
    EXPECT_EQ(battle.builds(), 1);
}

TEST_F(SelectionTest, ALockedStageIsRefused) {
    gametest::FakeScreen battle(SceneId::Battle);
    values().limitStage = 9;
    values().curMode = 1;
    values().curStage = 4;
    show(SceneId::StageSelect, SceneSwitch::Replace);
    StageLayer* stages = running<StageLayer>();
    ASSERT_NE(stages, nullptr);
    // A tap on the disabled button does nothing; the handler itself refuses it too.
    ASSERT_TRUE(press("press", 2));
    stages->pressBut(stages->getButton(2));
    screentest::settle();
    EXPECT_TRUE(eng::logContains("stage not open"));
    EXPECT_EQ(values().curStage, 4);
    EXPECT_EQ(battle.builds(), 0);
    EXPECT_EQ(screentest::screen(), "StageLayer");
    // Its neighbour is open.
    ASSERT_TRUE(press("press", 1));
    screentest::settle();
    EXPECT_EQ(values().curStage, 9);
    EXPECT_EQ(battle.builds(), 1);
}

TEST_F(SelectionTest, BackGoesFromTheStagesToTheMapSetsToTheMainMenu) {
    values().curMode = 0;
    show(SceneId::StageSelect, SceneSwitch::Replace);
    ASSERT_TRUE(press("back"));
    screentest::settle();
    EXPECT_EQ(screentest::screen(), "ModeLayer");
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::ModeSelect);
    ASSERT_TRUE(press("back"));
    screentest::settle();
    EXPECT_EQ(screentest::screen(), "MainMenuLayer");
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::MainMenu);
}

} // namespace
