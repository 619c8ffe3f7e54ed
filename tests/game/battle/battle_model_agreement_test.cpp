// The battle on screen against a world stepped by the model alone: the same stage, seed, towers and
// ticks, the lone world fed with what the battle's files give (bodies, effects, map), play the same
// battle unit for unit, shot for shot, coin for coin. What the screen adds to the model's step (its
// clock, its commands' own checks, the purse kept between ticks, the looks following the events) must
// change nothing of the world.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "battle/GameLayer.h"
#include "battle/model/BattleStep.h"
#include "battle_test_support.h"
#include "state/GameValue.h"

namespace {

// The rule fields of every unit and shot, and the coins, lives and clock, as text.
std::string describe(const BattleState& state, int money, int lives, const std::string& units,
                     const std::string& shots) {
    std::ostringstream out;
    out << "tick " << state.tick << " wave " << state.cur_bo << " spawned " << state.cur_bo_m << " next "
        << state.start_mId << " end " << state.isInGameEnd << state.isWin << " money " << money << " lives "
        << lives << "\n"
        << units << shots;
    return out.str();
}

void unitLine(std::ostringstream& out, const BattleUnit& u) {
    out << "u" << u.mId << " k" << u.kind << " L" << u.level << " hp" << u.hp << " at " << u.pos.x << ","
        << u.pos.y << " p" << u.pathIndex << " d" << u.dir << " v" << u.speed << " s" << u.state << " t"
        << u.targetId << " slow" << u.slowFrames << " done" << u.actionDone << " c" << u.cycleTime << "\n";
}

void shotLine(std::ostringstream& out, const BattleShot& s) {
    out << "b" << s.type << " at " << s.position.x << "," << s.position.y << " dmg" << s.damage << " from "
        << s.shooterId << " over" << s.isOver << " e" << s.elapsed << "\n";
}

std::string ofWorld(const BattleWorld& w) {
    std::ostringstream units, shots;
    for (const BattleUnit& u : w.units)
        unitLine(units, u);
    for (const BattleShot& s : w.shots)
        shotLine(shots, s);
    return describe(w.state, w.money, w.lives, units.str(), shots.str());
}

struct Plan {
    int stage;
    uint64_t seed;
    int towers[6][3]; // kind, col, row (from the bottom)
};

// Stages of every map set, every tower kind, upgrades to level 3 on the way; a defeat.
const Plan kPlans[] = {
    {0, 1, {{0, 3, 6}, {3, 5, 6}, {5, 8, 6}, {2, 11, 6}, {6, 6, 4}, {1, 10, 4}}},
    {9, 7, {{4, 3, 5}, {3, 6, 5}, {5, 9, 5}, {6, 4, 3}, {2, 7, 3}, {1, 10, 3}}},
    {23, 3, {{3, 2, 6}, {5, 4, 6}, {6, 6, 6}, {0, 8, 4}, {2, 4, 4}, {4, 10, 6}}},
    // Two weak towers: enemies escape, lives run out.
    {15, 5, {{0, 3, 6}, {4, 6, 6}, {-1}, {-1}, {-1}, {-1}}},
};

TEST(BattleModelAgreement, TheBattleOnScreenPlaysAsTheModelAlone) {
    for (const Plan& plan : kPlans) {
        battletest::Start start;
        start.stage = plan.stage;
        start.money = 5000;
        start.seed = plan.seed;
        GameLayer* battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        const BattleSetup setup = battle->modelSetup();
        BattleWorld world = battle->world();
        world.money = GameValue::shareGameValue()->money;
        world.lives = GameValue::shareGameValue()->life;
        BattleEvents events;
        int built = 0;
        for (const auto& t : plan.towers) {
            if (t[0] < 0)
                continue;
            const bool onScreen = battle->apply(BattleCommand::build(t[0], t[1], t[2]));
            EXPECT_EQ(battlemodel::apply(world, BattleCommand::build(t[0], t[1], t[2]), setup, events),
                      onScreen)
                << "stage " << plan.stage << " tower " << t[0];
            built += onScreen ? 1 : 0;
        }
        EXPECT_GE(built, 2) << "stage " << plan.stage;
        ASSERT_EQ(ofWorld(battle->world()), ofWorld(world)) << "stage " << plan.stage << " after the builds";
        int ticks = 0;
        for (; ticks < 40000 && !world.state.isInGameEnd; ++ticks) {
            if (ticks % 500 == 250)
                for (const BattleUnit& u : BattleWorld(world).units)
                    if (u.isTower && u.level < 3) {
                        const bool onScreen = battle->apply(BattleCommand::upgrade(u.mId));
                        EXPECT_EQ(battlemodel::apply(world, BattleCommand::upgrade(u.mId), setup, events),
                                  onScreen);
                    }
            if (ticks == 400 && !world.units.empty() && world.units.front().isTower) {
                const int sold = world.units.front().mId;
                const bool onScreen = battle->apply(BattleCommand::sell(sold));
                EXPECT_EQ(battlemodel::apply(world, BattleCommand::sell(sold), setup, events), onScreen);
            }
            battletest::tick(battle);
            events.clear();
            battlemodel::step(world, setup, events);
            battlemodel::advanceFrame(world, 0.05f);
            const std::string game = ofWorld(battle->world()), model = ofWorld(world);
            ASSERT_EQ(game, model) << "stage " << plan.stage << " tick " << ticks;
            // Every field, those the text leaves out too (the life bars' clocks, the cycles' lengths).
            ASSERT_TRUE(battle->world() == world) << "stage " << plan.stage << " tick " << ticks;
            EXPECT_EQ(GameValue::shareGameValue()->money, world.money);
            EXPECT_EQ(GameValue::shareGameValue()->life, world.lives);
        }
        // Played to the end: the outcome on screen is the model's.
        EXPECT_TRUE(world.state.isInGameEnd) << "stage " << plan.stage;
        EXPECT_EQ(battle->state().isInGameEnd, world.state.isInGameEnd);
        EXPECT_EQ(battle->state().isWin, world.state.isWin);
        EXPECT_GT(world.state.cur_bo, 1) << "stage " << plan.stage;
    }
}

} // namespace
