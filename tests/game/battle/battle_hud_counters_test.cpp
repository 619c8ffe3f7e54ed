// The head-up display as a demanding player reads it: the lives beside the coins (an escape flashes them),
// every number inside its pill at any value the store allows, and the bars keeping their own touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "engine/label_atlas.h"
#include "engine/sprite.h"
#include "state/GameValue.h"

namespace {

// Reached through the coin sprite's parent, the node whose tagged children are the counters the
// tests read.
eng::Node* hud(GameLayer* battle) {
    return battle->sp_money->getParent();
}

// A HUD child's box in screen points.
eng::Rect screenBox(GameLayer* battle, eng::Node* child) {
    // A bounding box is in its parent's space, so the HUD's own transform is the right one, and
    // only for direct children of the HUD.
    return hud(battle)->nodeToWorldTransform().applyToRect(child->boundingBox());
}

// The three pills, left to right, in screen points.
std::vector<eng::Rect> pills(GameLayer* battle) {
    std::vector<eng::Rect> out;
    for (eng::Node* child : hud(battle)->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        // The pills are told apart by exclusion: not the two named sprites, not a label, tag below
        // 100 and wider than 150 before scaling. A new wide HUD sprite with a low tag would be
        // counted too and break the size check in the test.
        if (sprite && sprite != battle->sp_money && sprite != battle->sp_bo && child->getTag() < 100 &&
            !dynamic_cast<eng::LabelAtlas*>(child) && child->getContentSize().width > 150)
            out.push_back(screenBox(battle, child));
    }
    // Child order need not follow the layout, so sorting by left edge is what lets the test take
    // index 0 as coins, 1 as waves and 2 as lives.
    std::sort(out.begin(), out.end(),
              [](const eng::Rect& a, const eng::Rect& b) { return a.minX() < b.minX(); });
    return out;
}

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.minX() >= outer.minX() - 0.5f && inner.maxX() <= outer.maxX() + 0.5f &&
           inner.minY() >= outer.minY() - 0.5f && inner.maxY() <= outer.maxY() + 0.5f;
}

TEST(HudCounters, EveryNumberStaysInItsPillAtAnyValue) {
    // From a single digit up to the ten digits of INT_MAX, 2147483647, the widest number an int
    // purse can show.
    const int moneys[] = {0, 999, 10130, 99999, 1234567, INT_MAX};
    for (int money : moneys) {
        battletest::Start start;
        start.stage = 5;
        start.money = money;
        GameLayer* battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        // The wave numbers are written straight into the state, so the label has to be refreshed
        // with doValue afterwards before its box is measured.
        GameLayer::current()->state().need_bo = 20;
        GameLayer::current()->state().cur_bo = 20;
        battle->doValue(false, 110);
        GameValue::shareGameValue()->money = money;
        battle->doValue(true, 103); // the pulse ends at the fitted size
        battletest::tick(battle, 10);
        const std::vector<eng::Rect> p = pills(battle);
        ASSERT_EQ(p.size(), 3u) << "coins, waves, lives";
        auto* coins = hud(battle)->getChildByTag(103);
        auto* waves = hud(battle)->getChildByTag(110);
        auto* lives = hud(battle)->getChildByTag(111);
        ASSERT_TRUE(coins && waves && lives);
        EXPECT_TRUE(inside(screenBox(battle, coins), p[0])) << money << " coins run out of their pill";
        EXPECT_TRUE(inside(screenBox(battle, waves), p[1])) << "20/20 runs out of its pill";
        EXPECT_TRUE(inside(screenBox(battle, lives), p[2]));
        EXPECT_LE(screenBox(battle, coins).maxX(), screenBox(battle, waves).minX())
            << money << ": coins meet waves";
    }
}

TEST(HudCounters, TheLivesStandInTheHudAndAnEscapeFlashesThem) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    // With no other enemies arriving, the one added below is the only one that can cost a life.
    battletest::stopSpawning();
    auto* lives = dynamic_cast<eng::LabelAtlas*>(hud(battle)->getChildByTag(111));
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->getString(), "20");
    EXPECT_NE(hud(battle)->getChildByTag(112), nullptr) << "a heart beside the count";

    // An enemy about to leave the picture on the right.
    const float edge = battle->main->getContentSize().width;
    battletest::UnitRef enemy =
        battletest::addEnemy(battle, 7, {edge + 30, rules::waypointCentre(0, 1).y}, 100, 6);
    // The enemy never walked the path, so its direction and progress are set by hand. An index one
    // short of the last waypoint places it at the end of its route, and three ticks then take the
    // count from 20 to 19.
    enemy->dir = 1;
    enemy->pathIndex = rules::lastWaypoint(0) - 1;
    battletest::tick(battle, 3);
    EXPECT_EQ(GameValue::shareGameValue()->life, 19);
    EXPECT_EQ(lives->getString(), "19");
    EXPECT_EQ(battle->escapesShown(), 1) << "the escape flashed the counter";
    // Read only three ticks after the enemy was placed, while the flash is still on; the 20 ticks
    // that follow let it run out and the colour return to white.
    EXPECT_NE(lives->getColor(), eng::Color3B::white()) << "red while it flashes";
    battletest::tick(battle, 20);
    EXPECT_EQ(lives->getColor(), eng::Color3B::white());
    // Refreshing the same count does not flash again.
    battle->doValue(true, 104);
    // The count is still 19, so the refresh must leave the number of flashes at 1: only a change
    // in lives may set one off.
    EXPECT_EQ(battle->escapesShown(), 1);
}

TEST(HudCounters, ATapOnTheBarsChoosesNoCellBeneath) {
    GameLayer* battle = battletest::startBattle(3);
    ASSERT_NE(battle, nullptr);
    battletest::stopSpawning();
    // The casts give the list a single element type, as the sprites and the tagged child come with
    // different pointer types.
    for (eng::Node* piece : {static_cast<eng::Node*>(battle->sp_money.get()),
                             static_cast<eng::Node*>(battle->sp_bo.get()), hud(battle)->getChildByTag(111)}) {
        const eng::Rect box = screenBox(battle, piece);
        battletest::tap({box.midX(), box.midY()});
        EXPECT_FALSE(GameLayer::current()->state().isInLan)
            << "a tap on the HUD at " << box.midX() << "," << box.midY() << " opened a popup";
        // Node 105 is the same one the free cell must show at the end of this test, which proves
        // that the check here can fail.
        EXPECT_FALSE(battle->tmx_map->getChildByTag(105)->isVisible());
    }
    // Below the bars the map takes taps as before: a free cell opens the build strip.
    MapCell free{-1, -1};
    // Rows count from the bottom here but from the top in isBlockedTile, hence 9 - row: row 2 is
    // asked about as 7. A column of -1 means nothing found yet, and both loops stop at the first
    // free cell.
    for (int row = 2; row <= 6 && free.col < 0; ++row)
        for (int col = 1; col <= 10 && free.col < 0; ++col)
            if (!battle->isBlockedTile(col, 9 - row))
                free = {col, row};
    ASSERT_GE(free.col, 0);
    // The cell centre is a point on the map, while a tap needs one on the screen, so it is
    // converted through the battle's current view.
    battletest::tap(battle->getPointInView(rules::cellCentre(free)));
    EXPECT_TRUE(GameLayer::current()->state().isInLan);
    EXPECT_TRUE(battle->tmx_map->getChildByTag(105)->isVisible());
}

} // namespace
