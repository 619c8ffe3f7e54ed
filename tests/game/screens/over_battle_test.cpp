// The dialogs the battle pushes, over the real battle: leaving through the exit confirmation ends in the
// main menu with the game saved, and a purchase in the shop shows in the battle's money label on return.
#include <gtest/gtest.h>

#include "battle/GameLayer.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/label_atlas.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"

namespace {

using screentest::press;
using screentest::show;

class OverBattleTest : public screentest::ScreenTest {
protected:
    GameLayer* startBattle() {
        values().curMode = 0;
        values().curStage = 0;
        values().leaveBattle = false;
        values().moneyChanged = false;
        show(SceneId::Battle, SceneSwitch::Replace);
        return GameLayer::current();
    }
    // The battle's money label (tag 103), wherever the HUD keeps it.
    static eng::LabelAtlas* battleMoney() {
        std::vector<eng::Node*> todo{eng::Director::instance().getRunningScene()};
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            if (auto* label = dynamic_cast<eng::LabelAtlas*>(n); label && n->getTag() == 103)
                return label;
            for (eng::Node* child : n->getChildren())
                todo.push_back(child);
        }
        return nullptr;
    }
};

TEST_F(OverBattleTest, YesOnTheExitDialogLeavesThePausedBattleForTheMenuWithTheGameSaved) {
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    battle->pressSys(nullptr);
    values().money = 4321;
    show(SceneId::ExitBattle, SceneSwitch::Push);
    ASSERT_EQ(screentest::screen(), "ExitLayer");
    ASSERT_TRUE(press("but_yes"));
    screentest::settle();
    EXPECT_EQ(screentest::screen(), "MainMenuLayer");
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::MainMenu);
    EXPECT_FALSE(values().leaveBattle);
    GameValue stored;
    stored.loadGame();
    EXPECT_EQ(stored.money, 4321);
}

TEST_F(OverBattleTest, APurchaseInTheShopShowsInTheBattlesMoneyOnReturn) {
    GameLayer* battle = startBattle();
    ASSERT_NE(battle, nullptr);
    values().money = 900;
    show(SceneId::Shop, SceneSwitch::Push);
    ASSERT_TRUE(press("press", 2));
    ASSERT_TRUE(press("press", 2));
    EXPECT_EQ(values().money, 400);
    ASSERT_TRUE(press("back"));
    screentest::settle();
    ASSERT_EQ(screentest::screen(), "GameLayer");
    eng::LabelAtlas* money = battleMoney();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->getString(), "400");
    EXPECT_FALSE(values().moneyChanged);
}

} // namespace
