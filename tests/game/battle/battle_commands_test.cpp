// The battle's one door for players' requests: every command, whoever sends it, is applied or refused
// with a log line that says why, and a refused command leaves the battle as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "engine/log.h"
#include "state/GameValue.h"

namespace {

// Cells of stage 0: free ones beside the path, and one on the path.
constexpr MapCell kFree{5, 6}, kPath{5, 7};

// Finds a tower by position, comparing floats exactly; this holds as long as towers are placed at
// the very point that rules::cellCentre returns. The result refers to the tower by its id, and is
// empty when the cell has none.
battletest::UnitRef towerOn(MapCell cell) {
    for (BattleUnit* m : battletest::units())
        if (m->isTower && eng::Vec2(m->pos.x, m->pos.y) == rules::cellCentre(cell))
            return battletest::UnitRef{m->mId};
    return {};
}

// Gives -1 when the cell is empty, so a command built from it names no tower and is not aimed at
// some other unit by mistake.
int towerId() {
    battletest::UnitRef t = towerOn(kFree);
    return t ? t->mId : -1;
}

// One battle, one command after another: each is accepted or refused as the battle stands after the
// ones before it; a refusal says why in the log and changes neither the coins nor the towers.
TEST(BattleCommands, EachIsAppliedOrRefusedWithItsReason) {
    // Enough coins for the whole sequence, so no step below can be refused for its price; that
    // case has its own test.
    battletest::Start start;
    start.money = 1000;
    GameLayer* battle = battletest::startBattle(start);
    ASSERT_NE(battle, nullptr);
    // Several steps expect exactly one unit or none in the world, and a spawned enemy would be
    // counted as well.
    battletest::stopSpawning();
    GameValue::shareGameValue()->soundOn = false;
    auto money = [] { return GameValue::shareGameValue()->money; };
    // Level 0 stands for no tower, so a check such as level() == 1 also proves that the tower
    // exists.
    auto level = [] {
        battletest::UnitRef t = towerOn(kFree);
        return t ? t->level : 0;
    };

    // One command with its expected outcome. `after` runs for refused commands too, where it
    // states what must not have changed.
    struct Step {
        const char* what;
        std::function<BattleCommand()> command; // built when applied: ids come from the steps before
        bool accepted;
        const char* logged; // the refusal's reason
        std::function<bool()> after;
    };
    // The order matters, as each row builds on the last. The tower goes from level 1 to 2, stays
    // at 2 through the pause, reaches 3, is sold, and comes back at 3 through undo, not at 1.
    // Refused rows keep their other arguments valid where they can: speed 3 is an allowed speed,
    // so only the pause can refuse it. The second sale uses a fixed id because the cell is empty
    // by then.
    const Step steps[] = {
        {"build on a free cell", [] { return BattleCommand::build(2, kFree.col, kFree.row); }, true, "",
         [&] { return level() == 1; }},
        {"build on the same cell", [] { return BattleCommand::build(0, kFree.col, kFree.row); }, false,
         "already holds a tower", [&] { return GameLayer::current()->world().units.size() == 1; }},
        {"build on the path", [] { return BattleCommand::build(0, kPath.col, kPath.row); }, false,
         "nothing may be built", [&] { return GameLayer::current()->world().units.size() == 1; }},
        {"build an unknown kind", [] { return BattleCommand::build(7, 9, 6); }, false, "no tower kind 7",
         [&] { return GameLayer::current()->world().units.size() == 1; }},
        {"upgrade it", [] { return BattleCommand::upgrade(towerId()); }, true, "",
         [&] { return level() == 2; }},
        {"upgrade a unit that is not there", [] { return BattleCommand::upgrade(99); }, false,
         "there is no tower 99", [&] { return level() == 2; }},
        {"speed x2", [] { return BattleCommand::setSpeed(2); }, true, "",
         [&] { return battle->speed() == 2; }},
        {"speed x4", [] { return BattleCommand::setSpeed(4); }, false, "not one of 1, 2, 3",
         [&] { return battle->speed() == 2; }},
        {"pause", [] { return BattleCommand::pause(); }, true, "", [&] { return battle->state().inSys; }},
        {"pause again", [] { return BattleCommand::pause(); }, false, "already paused",
         [&] { return battle->state().inSys; }},
        {"upgrade while paused", [] { return BattleCommand::upgrade(towerId()); }, false, "paused",
         [&] { return level() == 2; }},
        {"sell while paused", [] { return BattleCommand::sell(towerId()); }, false, "paused",
         [&] { return level() == 2; }},
        {"build while paused", [] { return BattleCommand::build(0, 9, 6); }, false, "paused or over",
         [&] { return GameLayer::current()->world().units.size() == 1; }},
        {"speed while paused", [] { return BattleCommand::setSpeed(3); }, false, "while the battle is paused",
         [&] { return battle->speed() == 2; }},
        {"resume", [] { return BattleCommand::resume(); }, true, "", [&] { return !battle->state().inSys; }},
        {"resume again", [] { return BattleCommand::resume(); }, false, "not paused",
         [&] { return !battle->state().inSys; }},
        {"upgrade to the top", [] { return BattleCommand::upgrade(towerId()); }, true, "",
         [&] { return level() == 3; }},
        {"upgrade past the top", [] { return BattleCommand::upgrade(towerId()); }, false, "top level",
         [&] { return level() == 3; }},
        {"sell it", [] { return BattleCommand::sell(towerId()); }, true, "",
         [&] { return GameLayer::current()->world().units.empty(); }},
        {"sell it again", [] { return BattleCommand::sell(7); }, false, "there is no tower 7",
         [&] { return GameLayer::current()->world().units.empty(); }},
        {"undo the sale", [] { return BattleCommand::undo(); }, true, "", [&] { return level() == 3; }},
        {"undo once more", [] { return BattleCommand::undo(); }, false, "nothing to undo",
         [&] { return level() == 3; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied for each step, so a reason found below was logged by this command and not by an
        // earlier one.
        eng::clearLogLines();
        // Taken just before the command, since accepted steps change the coins and a refused one
        // is compared with this moment.
        const int before = money();
        EXPECT_EQ(battle->apply(step.command()), step.accepted);
        if (!step.accepted) {
            // Looked up only for refusals; accepted rows leave their text empty because nothing is
            // compared with it.
            EXPECT_TRUE(eng::logContains(step.logged))
                << (eng::logLines().empty() ? "" : eng::logLines().back());
            EXPECT_EQ(money(), before);
        }
        EXPECT_TRUE(step.after());
        // Comes after the checks, so they see the command's own effect, and the next command meets
        // a battle that has moved on, or has been ticked while paused.
        battletest::tick(battle);
    }
}

// Too few coins: the build and the upgrade are refused, saying what they cost.
TEST(BattleCommands, TooFewCoinsRefuseWithThePrice) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    battletest::stopSpawning();
    // Set after startBattle, which fills the purse for the stage and would overwrite it. The
    // amount is exactly one build, so the tower can be paid for and 0 coins remain.
    GameValue::shareGameValue()->money = rules::buildPrice(2, false); // the stage's purse set aside
    // An ASSERT, because the upgrade below needs this tower; without it the refusal would be about
    // a missing tower and not about coins.
    ASSERT_TRUE(battle->apply(BattleCommand::build(2, kFree.col, kFree.row)));
    EXPECT_EQ(GameValue::shareGameValue()->money, 0);
    eng::clearLogLines();
    EXPECT_FALSE(battle->apply(BattleCommand::upgrade(towerId())));
    EXPECT_TRUE(eng::logContains("there are 0 coins"));
    EXPECT_EQ(towerOn(kFree)->level, 1);
    eng::clearLogLines();
    // Cell (9, 6) is a different, empty one. Building on kFree again could be refused because it
    // is occupied, which would hide the price check.
    EXPECT_FALSE(battle->apply(BattleCommand::build(2, 9, 6)));
    EXPECT_TRUE(eng::logContains("there are 0 coins"));
    // Still one unit, so the refused build left no tower behind.
    EXPECT_EQ(GameLayer::current()->world().units.size(), 1u);
}

} // namespace
