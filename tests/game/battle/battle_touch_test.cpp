// Playing the battle with a finger, through the host's touch path and the real scene file: tap or drag,
// panning and its limits, the build strip and the tower menu, building, upgrading and selling, the pause
// panel and the back key, and the tutorial of the first stage.
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/BattleTags.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "core/Game.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/visible_rect.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

using battletest::placeTower;
using battletest::tap;

// Cells of stage 0 (map 16): free ones beside the path, and one on the path.
constexpr MapCell kFree{5, 6}, kFree2{7, 6}, kFree3{9, 6}, kPath{5, 7};

// Fixture for tests that act on a running battle as a player would. It holds one battle, with its
// enemies stopped, and turns cells and nodes into the screen points a finger needs. The tests read
// results in three places: the battle's nodes, the state and world reached through
// GameLayer::current(), and the purse in the shared GameValue. The state's isInLan is true while
// either popup is open, the build strip or the tower menu, so a test that needs to know which one
// also looks at layer_sheng.
class BattleTouch : public ::testing::Test {
protected:
    // Gives each test stage 0 with 1000 money. Some tests call it again themselves to go on with a
    // fresh battle.
    void SetUp() override { start(0, 1000); }
    // Replaces `battle` with a new one, so node pointers and unit refs taken earlier in a test
    // must not be used after it. A failed assert in here only returns from this method: when the
    // test body made the call, the body still runs on. `item2` switches on the item that lowers
    // building and upgrading prices.
    void start(int stage, int money, bool item2 = false) {
        battletest::Start s;
        s.stage = stage;
        s.money = money;
        s.items[2] = item2;
        battle = battletest::startBattle(s);
        ASSERT_NE(battle, nullptr);
        // Without spawns the world holds just the towers a test puts there, so checks on the
        // number of units stay exact.
        battletest::stopSpawning();
        GameValue::shareGameValue()->soundOn = false;
    }
    // Asks the battle for the point at each call, so the answer follows the map when it has been
    // panned.
    eng::Vec2 screenOf(MapCell c) const { return battle->getPointInView(rules::cellCentre(c)); }
    void tapCell(MapCell c) { tap(screenOf(c)); }
    // Lets popups finish their moves and scales.
    void settle(float seconds = 0.6f) { battletest::tick(battle, static_cast<int>(seconds / 0.05f + 0.5f)); }
    // A node's position is given in its parent's space, so the parent does the conversion; the
    // node must have one.
    eng::Vec2 worldOf(eng::Node* node) const {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // The menu of a chosen tower has its sell button under tag 0 and its upgrade button under tag
    // 1.
    eng::Node* menuButton(int tag) const { return battle->layer_sheng->getChildByTag(tag); }
    // Taps the icon where it stands at this moment. While the strip is still moving that is a
    // passing place, so tests settle first. `kind` runs from 0 to 6 and is not checked.
    void tapIcon(int kind) {
        eng::MenuItemImage* icons[] = {battle->icon_0, battle->icon_1, battle->icon_2, battle->icon_3,
                                       battle->icon_4, battle->icon_5, battle->icon_6};
        tap(worldOf(icons[kind]));
    }
    // The HUD's own buttons (shop, pause) sit in the screen's top corners, where some cells are too.
    // The counters' bars too: they take the touches that start on them.
    void hideHudButtons() {
        // Only direct children are looked at, so menus nested deeper, such as the pause panel's,
        // keep working.
        for (eng::Node* child : battle->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child))
                menu->setEnabled(false);
        // The bar is hidden through the parent of its money picture.
        battle->sp_money->getParent()->setVisible(false);
    }
    // Puts a tower down without paying, so the purse still holds what the test gave it.
    battletest::UnitRef towerAt(MapCell c, int kind = 2) {
        return placeTower(battle, kind, rules::cellCentre(c));
    }
    int money() const { return GameValue::shareGameValue()->money; }
    // Finds the tower by its exact position on the cell's centre and returns its level. 0 means
    // that no tower stands there, as real levels start at 1.
    int placeTowerLevel(MapCell c) const {
        for (BattleUnit* m : battletest::units())
            if (m->isTower && eng::Vec2(m->pos.x, m->pos.y) == rules::cellCentre(c))
                return m->level;
        return 0;
    }
    GameLayer* battle = nullptr;
};

// The distance is cut to whole points before it is compared with 10: 10.9 counts as 10 and is
// still a tap, 11 is a drag. The map moves under the finger in both cases; only the end of the
// touch decides whether a popup opens.
TEST_F(BattleTouch, ATouchOfTenWholeUnitsIsATapAndTheMapFollowsEitherWay) {
    struct Case {
        float distance;
        bool tap;
    } cases[] = {{10.9f, true}, {11.0f, false}};
    for (const Case& c : cases) {
        // Each case needs an unpanned map and no open popup; the 10.9 case leaves both behind.
        SetUp();
        eng::Vec2 from = screenOf(kFree);
        // The finger goes left because the picture starts with its left edge on the screen's left
        // edge and could not follow it to the right.
        battletest::touch(from, from - eng::Vec2(c.distance, 0), 3);
        EXPECT_NEAR(battle->main->getPositionX(), -c.distance, 0.01f) << c.distance;
        EXPECT_EQ(GameLayer::current()->state().isInLan, c.tap) << c.distance;
        EXPECT_EQ(GameLayer::current()->state().haseMoved, !c.tap) << c.distance;
        eng::Node* cursor = battle->tmx_map->getChildByTag(105);
        EXPECT_EQ(cursor->isVisible(), c.tap);
        if (c.tap) {
            EXPECT_EQ(cursor->getPosition(), rules::cellCentre(kFree)) << "the finger's cell, panned with it";
        }
    }
}

// The position of `main` is the picture's top left corner. Each drag asks for more than the limits
// allow, so the corner must stop exactly at them.
TEST_F(BattleTouch, PanningKeepsThePictureOnScreen) {
    eng::Size win = eng::Director::instance().getWinSize();
    // Asks for 400 points left and 200 down. Left stops when the picture's right edge meets the
    // screen's; down is refused altogether, as the picture's top already touches the top of the
    // screen.
    battletest::touch({500, 300}, {100, 100}, 4); // far left and down
    EXPECT_EQ(battle->main->getPosition(),
              eng::Vec2(win.width - battle->main->getContentSize().width, win.height));
    battletest::touch({100, 100}, {700, 500}, 4);
    // Up to the foot of the picture under it: the map's whole grid, 32 points below the picture.
    EXPECT_EQ(battle->main->getPosition(), eng::Vec2(0, battle->main->getContentSize().height + 32));
    // Pictures no larger than the screen. At 960 by 640 there is nowhere to go, so the corner
    // stays at (0, 640). At 900 by 600 the picture is held to the right and to the top: x is 960 -
    // 900 = 60 and y is 640.
    struct Case {
        eng::Size picture;
        eng::Vec2 after;
    } cases[] = {{{960, 640}, {0, 640}}, {{900, 600}, {60, 640}}};
    for (const Case& c : cases) {
        battle->main->setContentSize(c.picture);
        // Both cases start from the same corner, whatever the one before left.
        battle->main->setPosition(0, 640);
        battletest::touch({500, 300}, {300, 100}, 2);
        EXPECT_EQ(battle->main->getPosition(), c.after) << c.picture.width;
    }
}

// Every stage's picture covers its whole grid: panned fully up, the bottom row of cells stands wholly
// on screen, with the picture's foot drawn under the shown picture down to the map's bottom edge.
TEST(BattleTouchAllStages, TheBottomRowCanBePannedWhollyIntoView) {
    for (int stage = 0; stage < 24; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        GameLayer* battle = battletest::startBattle(stage);
        ASSERT_NE(battle, nullptr);
        const eng::Rect screen = eng::visibleRect();
        eng::Node* foot = battle->main->getChildByTag(battletag::kPictureFoot);
        ASSERT_NE(foot, nullptr);
        EXPECT_EQ(foot->getContentSize(), eng::Size(battle->main->getContentSize().width, 32));
        battletest::touch({400, 100}, {400, 600}, 4);
        const eng::Vec2 mapFoot = battle->tmx_map->convertToWorldSpace(eng::Vec2(0, 0));
        // The picture's own space starts at its lower edge, so -32 is the lower edge of the foot
        // hanging under it.
        const eng::Vec2 footBottom = battle->main->convertToWorldSpace(eng::Vec2(0, -32));
        EXPECT_FLOAT_EQ(mapFoot.y, screen.minY()) << "the map's bottom edge at the screen's foot";
        EXPECT_FLOAT_EQ(footBottom.y, mapFoot.y) << "the foot is drawn down to it";
        const eng::Vec2 cell = battletest::onScreen(battle, rules::cellCentre({2, 0}));
        // A cell is 80 points high, so its lower edge lies 40 below its centre.
        EXPECT_GE(cell.y - 40, screen.minY()) << "the bottom row's cells whole";
        // The same drag once more: the limit must hold when the map already stands on it.
        battletest::touch({400, 100}, {400, 600}, 4);
        EXPECT_FLOAT_EQ(battle->tmx_map->convertToWorldSpace(eng::Vec2(0, 0)).y, screen.minY())
            << "no further";
    }
}

// With a popup open, a tap closes it and does nothing else, whatever lies under the finger. That
// is why the same cell is tapped twice below, first to close the strip and then to open the menu.
TEST_F(BattleTouch, PopupsOpenOnTheirCellsAndAnyTapClosesThem) {
    battletest::UnitRef t1 = towerAt(kFree);
    towerAt(kFree3);
    tapCell(kFree2);
    ASSERT_TRUE(GameLayer::current()->state().isInLan) << "the strip opens on an empty cell";
    tapCell(kFree);
    EXPECT_FALSE(GameLayer::current()->state().isInLan) << "a tap on a tower only closes the strip";
    EXPECT_FALSE(battle->layer_sheng->isVisible());
    tapCell(kFree);
    ASSERT_TRUE(GameLayer::current()->state().isInLan);
    EXPECT_TRUE(battle->layer_sheng->isVisible());
    EXPECT_EQ(battle->layer_sheng->getPosition(), rules::cellCentre(kFree));
    EXPECT_EQ(GameLayer::current()->state().cur_sel_monId, t1->mId);
    eng::Node* circle = battle->tmx_map->getChildByTag(10);
    settle(0.3f);
    EXPECT_TRUE(circle->isVisible());
    // The circle's picture stands for a range of 100 at scale 1, so a range of 150 would show at
    // 1.5. The check needs the settling above, because the circle grows to its size.
    EXPECT_FLOAT_EQ(circle->getScale(), t1->range / 100.0f);
    tapCell(kFree3);
    EXPECT_FALSE(GameLayer::current()->state().isInLan) << "another tower's tap only closes the menu";
    EXPECT_FALSE(battle->layer_sheng->isVisible());
    EXPECT_FALSE(circle->isVisible());
    // Closing the menu does not clear the chosen tower. The id alone therefore does not tell that
    // a menu is open; isInLan does.
    EXPECT_EQ(GameLayer::current()->state().cur_sel_monId, t1->mId);
    tapCell(kPath);
    EXPECT_FALSE(GameLayer::current()->state().isInLan) << "nothing opens on the path";
}

// The strip is centred over the cell unless an end would leave the screen. If half its width were
// 300, a cell centred at x 40 would get the strip at 300 instead. The cases take a cell at each
// side of the map and one between.
TEST_F(BattleTouch, TheStripDropsAboveTheCellAndStaysOnScreen) {
    eng::Size win = eng::Director::instance().getWinSize();
    float half = battle->sp_lan->getContentSize().width / 2;
    struct Case {
        MapCell cell;
    } cases[] = {{{0, 6}}, {{11, 6}}, {kFree}};
    for (const Case& c : cases) {
        tapCell(c.cell);
        ASSERT_TRUE(GameLayer::current()->state().isInLan);
        settle();
        eng::Vec2 v = screenOf(c.cell);
        float expected = std::min(std::max(v.x, half), win.width - half);
        EXPECT_FLOAT_EQ(battle->sp_lan->getPositionX(), expected) << c.cell.col;
        EXPECT_FLOAT_EQ(battle->sp_lan->getPositionY(), v.y + 100) << c.cell.col;
        // The second tap on the cell closes the strip, which also readies it for the next case.
        // Closed, it rests 100 points above the screen's top edge.
        tapCell(c.cell);
        settle(0.3f);
        EXPECT_FLOAT_EQ(battle->sp_lan->getPositionY(), win.height + 100) << "closed in 0.2 s";
    }
}

// On the strip, tag 200 + kind is shown when the purse covers that tower's price and tag 300 +
// kind when it does not. With 100 money, kind 2 at 100 shows 202 and kind 0 at 160 shows 300.
TEST_F(BattleTouch, BuildingByTheStripPaysTheExactPrice) {
    GameValue::shareGameValue()->money = 100;
    tapCell(kFree);
    settle();
    battle->update_Icon_Money();
    EXPECT_TRUE(battle->icon_2->isEnabled()) << "exactly the price is affordable";
    EXPECT_TRUE(battle->sp_lan->getChildByTag(202)->isVisible());
    EXPECT_FALSE(battle->sp_lan->getChildByTag(302)->isVisible());
    EXPECT_FALSE(battle->icon_0->isEnabled());
    EXPECT_TRUE(battle->sp_lan->getChildByTag(300)->isVisible());
    tapIcon(2);
    EXPECT_EQ(money(), 0);
    EXPECT_FALSE(GameLayer::current()->state().isInLan);
    ASSERT_EQ(GameLayer::current()->world().units.size(), 1u);
    EXPECT_EQ(battletest::unitAt(0).view()->body->getPosition(), rules::cellCentre(kFree));
    // The mark on the chosen cell goes together with the strip.
    EXPECT_FALSE(battle->tmx_map->getChildByTag(105)->isVisible());
}

// Money is changed directly here, so a battle tick has to bring the icons up to date. It does so
// while a popup is open; with the strip closed, twelve ticks with 1000 money leave the icon for
// 160 disabled.
TEST_F(BattleTouch, TheIconsFollowTheMoneyOnlyWhileAPopupIsOpen) {
    GameValue::shareGameValue()->money = 100;
    tapCell(kFree);
    battletest::tick(battle);
    EXPECT_FALSE(battle->icon_0->isEnabled()) << "160 is more than 100";
    EXPECT_TRUE(battle->sp_lan->getChildByTag(300)->isVisible());
    tapCell(kFree);
    ASSERT_FALSE(GameLayer::current()->state().isInLan);
    GameValue::shareGameValue()->money = 1000;
    settle();
    EXPECT_FALSE(battle->icon_0->isEnabled()) << "a closed strip keeps its last state";
    tapCell(kFree);
    battletest::tick(battle);
    EXPECT_TRUE(battle->icon_0->isEnabled());
    EXPECT_TRUE(battle->sp_lan->getChildByTag(200)->isVisible());
    EXPECT_FALSE(battle->sp_lan->getChildByTag(300)->isVisible());
}

// After the first tower 900 money is left, enough for the second at 160, so it is the closed strip
// and not the purse that refuses it.
TEST_F(BattleTouch, ASecondIconPressedWhileTheStripSlidesAwayBuildsNothing) {
    tapCell(kFree);
    settle();
    // Taken before the first press, while the strip is at rest, because the strip leaves right
    // after it.
    eng::Vec2 second = worldOf(battle->icon_0);
    tapIcon(2);
    // Makes sure the message looked for below comes from the second press.
    eng::clearLogLines();
    tap(second); // the strip is still on its way up
    EXPECT_EQ(GameLayer::current()->world().units.size(), 1u);
    EXPECT_TRUE(eng::logContains("build strip is closed"));
}

TEST_F(BattleTouch, BuildingWhileTheStripStillDropsInSendsItAwayForGood) {
    eng::Size win = eng::Director::instance().getWinSize();
    tapCell(kFree);
    settle(0.1f); // the drop-in takes 0.5 s
    // Calls the button's handler directly, as the icon has not reached its resting place yet.
    battle->pressIcon(battle->icon_2);
    ASSERT_EQ(GameLayer::current()->world().units.size(), 1u);
    // One second outlasts what is left of the drop-in as well as the way out, so a drop-in that
    // was not stopped would show in the final position.
    settle(1.0f);
    EXPECT_FLOAT_EQ(battle->sp_lan->getPositionY(), win.height + 100) << "the drop-in must not bring it back";
}

// Selling and upgrading must both clear isInLan along with the menu. If the flag stayed set, the
// next tap would be spent on closing a menu that is already gone, so each half ends with a tap
// that has to open the strip.
TEST_F(BattleTouch, SellingAndUpgradingThroughTheMenu) {
    battletest::UnitRef t = towerAt(kFree, 2);
    tapCell(kFree);
    settle(0.3f);
    int before = money();
    tap(worldOf(menuButton(0)));
    EXPECT_EQ(money(), before + 33) << "a fresh arrow tower sells for 33";
    auto* label = dynamic_cast<eng::LabelAtlas*>(battle->sp_money->getParent()->getChildByTag(103));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), std::to_string(before + 33)) << "the money label shows the sale at once";
    EXPECT_EQ(GameLayer::current()->world().units.size(), 0u);
    EXPECT_FALSE(GameLayer::current()->state().isInLan) << "the menu is gone after a sale";
    tapCell(kFree2);
    EXPECT_TRUE(GameLayer::current()->state().isInLan) << "the next tap opens the strip, it is not swallowed";

    // The same after an upgrade.
    battletest::tick(battle, 12);
    // The strip from the first half is still open; this tap closes it so that the tower's tap can
    // open the menu.
    tapCell(kFree2);
    EXPECT_FALSE(GameLayer::current()->state().isInLan);
    towerAt(kFree3, 2);
    tapCell(kFree3);
    settle(0.3f);
    ASSERT_TRUE(battle->layer_sheng->isVisible());
    tap(worldOf(menuButton(1)));
    EXPECT_EQ(placeTowerLevel(kFree3), 2);
    EXPECT_FALSE(battle->layer_sheng->isVisible());
    EXPECT_FALSE(GameLayer::current()->state().isInLan) << "the menu is gone after an upgrade";
    tapCell(kFree2);
    EXPECT_TRUE(GameLayer::current()->state().isInLan) << "the next tap after an upgrade opens the strip";
    (void)t;
}

// Kind 0 costs 160, and the item brings that down to 128. The upgrades cost 128 and then 256, so
// the purse goes 1000, 872, 744, 488. Selling gives 53 for each level, which is 160 / 3 cut to a
// whole number before it is multiplied: level 3 sells for 159, not 160.
TEST_F(BattleTouch, UpgradePricesLevelsAndTheDiscount) {
    start(0, 1000, true);
    tapCell(kFree);
    settle();
    tapIcon(0);
    EXPECT_EQ(money(), 1000 - 128);
    battletest::UnitRef t = battletest::unitAt(0);
    const int sells[] = {53, 106, 159};
    const int costs[] = {128, 256};
    for (int level = 1; level <= 3; ++level) {
        tapCell(kFree); // closes whatever is open
        // With a popup open, the tap above has only closed it and a second one is needed. With
        // none open, it has already opened the menu, and another tap would close it again.
        if (!GameLayer::current()->state().isInLan)
            tapCell(kFree);
        ASSERT_TRUE(battle->layer_sheng->isVisible());
        settle(0.3f);
        auto* sellLabel = dynamic_cast<eng::LabelAtlas*>(menuButton(0)->getChildByTag(1));
        ASSERT_NE(sellLabel, nullptr);
        EXPECT_EQ(sellLabel->getString(), std::to_string(sells[level - 1])) << "sales are never discounted";
        EXPECT_EQ(menuButton(1)->isVisible(), level < 3) << "no upgrade at level 3";
        if (level == 3)
            break;
        int before = money();
        tap(worldOf(menuButton(1)));
        EXPECT_EQ(money(), before - costs[level - 1]) << level;
        // The ref looks the unit up by its id at each use, so it still finds the tower after the
        // upgrade has given it a new body.
        EXPECT_EQ(t->level, level + 1);
        EXPECT_EQ(t.view()->body->getPosition(), rules::cellCentre(kFree)) << "the new body on the same cell";
        EXPECT_FALSE(battle->layer_sheng->isVisible());
        EXPECT_FALSE(GameLayer::current()->state().isInLan) << "no popup is left open after an upgrade";
    }
    // Too little money: the menu and the circle stay.
    start(0, 1000);
    towerAt(kFree, 6);
    tapCell(kFree);
    settle(0.3f);
    // Less than the first upgrade of kind 6 costs. The refusal must take no money and leave the
    // level and the menu alone.
    GameValue::shareGameValue()->money = 299;
    tap(worldOf(menuButton(1)));
    // Read from the world, since `t` belongs to the battle before this one.
    EXPECT_EQ(GameLayer::current()->world().units.front().level, 1);
    EXPECT_TRUE(battle->layer_sheng->isVisible());
    EXPECT_TRUE(battle->tmx_map->getChildByTag(10)->isVisible());
    EXPECT_EQ(money(), 299);
}

// The menu lies on the cell's centre with its buttons 108 points away, by default sell on the left
// and upgrade on the right. A button that would come too near a side of the screen moves above or
// below the cell. Rows count from the bottom, so in row 9, at the top, it goes below; in row 8
// there is still room above.
TEST_F(BattleTouch, TowerMenuLayoutsFollowTheCellsPlaceOnScreen) {
    // The upper cells lie under the HUD, which would otherwise take their taps.
    hideHudButtons();
    struct Case {
        MapCell cell;
        eng::Vec2 sell, upgrade;
    } cases[] = {{kFree, {-108, 0}, {108, 0}},
                 {{1, 9}, {0, -108}, {108, 0}},
                 {{11, 9}, {-108, 0}, {0, -108}},
                 {{1, 8}, {0, 108}, {108, 0}}};
    for (const Case& c : cases) {
        towerAt(c.cell);
        tapCell(c.cell);
        ASSERT_TRUE(battle->layer_sheng->isVisible()) << c.cell.col << "," << c.cell.row;
        EXPECT_EQ(menuButton(0)->getPosition(), c.sell) << c.cell.col << "," << c.cell.row;
        EXPECT_EQ(menuButton(1)->getPosition(), c.upgrade) << c.cell.col << "," << c.cell.row;
        // Closes the menu, so that the next case's first tap can open its own.
        tapCell(c.cell);
    }
}

// Pausing while already paused must do nothing: the panel moves down by 640 from where it is, so a
// second drop would carry it off the screen.
TEST_F(BattleTouch, TheBackKeyDropsThePanelOnceAndResumeMovesItBack) {
    float top = battle->sys_bg->getPositionY();
    eng::host::backKey();
    eng::host::backKey();
    EXPECT_TRUE(GameLayer::current()->state().inSys);
    settle(1);
    EXPECT_FLOAT_EQ(battle->sys_bg->getPositionY(), top - 640) << "dropped once";
    battletest::touch({400, 300}, {100, 300}, 3);
    EXPECT_EQ(battle->main->getPositionX(), 0) << "no panning while paused";

    SetUp();
    eng::Node* resume = nullptr;
    // The panel's menu holds its items by tag: 0 resumes and 2 opens the sound settings.
    for (eng::Node* child : battle->sys_bg->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            resume = menu->getChildByTag(0);
    ASSERT_NE(resume, nullptr);
    battle->pressSys(nullptr);
    // Five ticks, less than the drop-in needs.
    settle(0.25f);
    battle->pressSysItem(resume); // while the drop-in still runs
    EXPECT_FALSE(GameLayer::current()->state().inSys);
    settle(1);
    // The way down and the way up each have to run in full: -640 and +640 add up to nothing even
    // when they overlap. Stopping the first one halfway would leave the panel above its resting
    // place.
    EXPECT_NEAR(battle->sys_bg->getPositionY(), top, 0.01f) << "both moves are relative";
    battle->pressSysItem(resume);
    settle(1);
    EXPECT_NEAR(battle->sys_bg->getPositionY(), top, 0.01f) << "resume while not paused changes nothing";
}

// Here the time runs through gametest::runSeconds and not through settle, which would call the
// battle's clock itself and so could not show that it stands still.
TEST_F(BattleTouch, APushedScreenFreezesThePausedBattleUntilItIsPopped) {
    gametest::FakeScreen sound(6);
    battle->pressSys(nullptr);
    gametest::runSeconds(0.6f);
    float panel = battle->sys_bg->getPositionY();
    eng::Node* item = nullptr;
    for (eng::Node* child : battle->sys_bg->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            item = menu->getChildByTag(2);
    ASSERT_NE(item, nullptr);
    battle->pressSysItem(item);
    gametest::runSeconds(1.2f);
    EXPECT_EQ(sound.builds(), 1);
    long ticks = battle->ticks();
    gametest::runSeconds(1);
    EXPECT_EQ(battle->ticks(), ticks) << "no clock under a pushed screen";
    // The same screen id with 2 as the second argument takes the pushed screen off again.
    Game::shareGame()->runWithSceneId(6, 2);
    gametest::runSeconds(0.5f);
    EXPECT_TRUE(GameLayer::current()->state().inSys);
    EXPECT_FLOAT_EQ(battle->sys_bg->getPositionY(), panel) << "the panel is still down";
    // The tick count also grows while the battle is paused, so it shows that the clock is being
    // called, not that the fight goes on.
    EXPECT_GT(battle->ticks(), ticks) << "the clock runs again (its paused branch)";
}

TEST_F(BattleTouch, AButtonOverTheMapTakesTheTouchAlone) {
    eng::Node* pause = nullptr;
    // The tower menu is left out because it is a child of the battle too and its upgrade button
    // also has tag 1.
    for (eng::Node* child : battle->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child); menu && menu != battle->layer_sheng.get())
            if (eng::Node* item = menu->getChildByTag(1))
                pause = item;
    ASSERT_NE(pause, nullptr);
    eng::Vec2 at = worldOf(pause);
    MapCell under = rules::posInTiled(battle->getPointInMain(at));
    // On a blocked cell a tap opens nothing anyway, and the last check would pass even if the map
    // had heard it.
    ASSERT_FALSE(battle->isBlockedTile(under.col, under.row)) << "a buildable cell lies under the button";
    tap(at);
    EXPECT_TRUE(GameLayer::current()->state().inSys);
    EXPECT_FALSE(GameLayer::current()->state().isInLan) << "the map did not hear the tap";
}

TEST_F(BattleTouch, UnderTheShopTheBattleHearsNoTouchAndItsClockStands) {
    gametest::FakeScreen shop(11);
    // Brings one enemy in within the six frames below, although the fixture has stopped the
    // spawning.
    GameLayer::current()->state().create_mon_frame_cur = 19;
    gametest::frames(6);
    ASSERT_EQ(battletest::enemyCount(), 1);
    battletest::UnitRef enemy = battletest::unitAt(0);
    battle->pressShang(nullptr);
    gametest::runSeconds(1.2f);
    ASSERT_EQ(shop.builds(), 1);
    // The count and the enemy's place are taken once the shop covers the battle, so whatever ran
    // while the screens changed does not matter.
    long ticks = battle->ticks();
    eng::Vec2 at = enemy.view()->body->getPosition();
    tapCell(kFree);
    gametest::runSeconds(1);
    EXPECT_FALSE(GameLayer::current()->state().isInLan) << "no touches reach a covered battle";
    EXPECT_EQ(battle->ticks(), ticks);
    EXPECT_EQ(enemy.view()->body->getPosition(), at);
    Game::shareGame()->runWithSceneId(11, 2);
    gametest::frames(6);
    // How many ticks fall into the six frames is not fixed, so the enemy's way is worked out from
    // the ticks counted: at 6 points a tick, 2 ticks put it 12 points further right.
    long more = battle->ticks() - ticks;
    EXPECT_GE(more, 1);
    EXPECT_EQ(enemy.view()->body->getPosition(), at + eng::Vec2(6.0f * static_cast<float>(more), 0))
        << "on where it stood";
    tapCell(kFree);
    EXPECT_TRUE(GameLayer::current()->state().isInLan);
}

// teach_state leads through the hints: 0 shows the first, a tap on a free cell hides it and makes
// it 1, building a tower shows the second and makes it 2, and the next touch on the map ends the
// tutorial with -1.
TEST_F(BattleTouch, TheTutorialOfTheFirstStage) {
    ASSERT_EQ(GameLayer::current()->state().teach_state, 0);
    EXPECT_TRUE(battle->sp_teach->isVisible());
    tapCell(kPath);
    EXPECT_EQ(GameLayer::current()->state().teach_state, 0) << "a tap on the path leaves the hint";
    EXPECT_TRUE(battle->sp_teach->isVisible());
    tapCell(kFree);
    EXPECT_EQ(GameLayer::current()->state().teach_state, 1);
    EXPECT_FALSE(battle->sp_teach->isVisible());
    settle();
    tapIcon(2);
    EXPECT_EQ(GameLayer::current()->state().teach_state, 2);
    EXPECT_TRUE(battle->sp_teach->isVisible());
    EXPECT_EQ(battle->sp_teach->getPosition(), battle->sp_lan->getPosition());
    auto* text = dynamic_cast<eng::Label*>(battle->sp_teach->getChildByTag(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), Game::getStringFromRes("teach1"));
    EXPECT_FALSE(text->getString().empty());
    tapCell(kFree2);
    EXPECT_EQ(GameLayer::current()->state().teach_state, -1) << "the next touch on the map ends it";
    EXPECT_FALSE(battle->sp_teach->isVisible());

    // Another stage starts with the tutorial already over, and a tap must not bring a hint up.
    start(1, 1000);
    EXPECT_EQ(GameLayer::current()->state().teach_state, -1);
    tapCell({2, 6});
    EXPECT_FALSE(battle->sp_teach->isVisible());
}

} // namespace

namespace {

// Both hints of the first stage speak the device language: each differs from the English one, in the
// scripts that are not Latin as in those that are.
TEST(BattleTutorial, TheFirstHintIsInTheDeviceLanguage) {
    // Starts a battle in the given language and returns the text its first hint shows. An ASSERT
    // cannot be used in a lambda that returns a value, so a missing battle or label yields a
    // marker text, which then fails the comparison.
    auto firstHint = [](const char* language) {
        // Set before the battle is built, as the label gets its text while the stage is being set
        // up.
        eng::setLanguageOverride(language);
        GameLayer* battle = battletest::startBattle(0);
        auto* text = battle ? dynamic_cast<eng::Label*>(battle->sp_teach->getChildByTag(0)) : nullptr;
        std::string shown = text ? text->getString() : "<no label>";
        // Has to be read while the override still holds, or it would come in another language than
        // the label.
        std::string expected = Game::getStringFromRes("teach0");
        eng::setLanguageOverride("");
        // Two empty texts would count as equal, so a missing translation is caught here.
        EXPECT_FALSE(expected.empty()) << language;
        EXPECT_EQ(shown, expected) << language;
        return shown;
    };
    const std::string en = firstHint("en");
    for (const char* language : {"zh", "ar", "ru", "de"})
        EXPECT_NE(firstHint(language), en) << language;
}

} // namespace
