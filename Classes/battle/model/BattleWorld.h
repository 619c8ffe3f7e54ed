// The whole battle as plain data: its clock, waves and modes, its units (towers and enemies in creation
// order), the shots in flight, the coins and lives, the stage whose path it plays, and the undo of the
// last tower action. One record per
// battle, owned by the battle that plays it; copying it copies the battle, and walking it with
// forEachField (down into each record's own forEachField) reaches every field a saved battle needs.
#pragma once

#include <vector>

#include "battle/model/BattleShot.h"
#include "battle/model/BattleState.h"
#include "battle/model/BattleUndo.h"
#include "battle/model/BattleUnit.h"

struct BattleWorld {
    BattleState state;
    std::vector<BattleUnit> units;
    std::vector<BattleShot> shots;
    int money = 0;   // the player's coins while the battle runs
    int lives = 0;   // escapes left before the defeat
    int stage = 0;   // the stage whose path and waves are played (0..23)
    BattleUndo undo; // the last tower action, kept to be taken back

    bool operator==(const BattleWorld&) const = default;

    // visit(name, value) for every field, in the order above; records and lists of records are handed
    // over whole (each walks its own fields with forEachField). The state's walk is the dump's, so the
    // state's fields outside the dump follow it by name (the generator as its 48-bit number).
    template <typename Self, typename Visitor> static void forEachField(Self& world, Visitor&& visit) {
        visit("state", world.state);
        visit("tick", world.state.tick);
        visit("random", world.state.random.x);
        visit("livesAtStart", world.state.livesAtStart);
        visit("starsWon", world.state.starsWon);
        visit("units", world.units);
        visit("shots", world.shots);
        visit("money", world.money);
        visit("lives", world.lives);
        visit("stage", world.stage);
        visit("undo", world.undo);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};
