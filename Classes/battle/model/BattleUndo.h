// One level of undo for the last tower action, as plain data with its rules. For 60 ticks after a build,
// an upgrade or a sale, and only until that tower has fired (for a sale: until the next wave starts, and
// while the coins it brought are still there), the action can be taken back at full value: the coins
// exactly as before and the tower exactly as before (its unit, number, place in the unit order, level
// and figures). A new action replaces the one kept.
#pragma once

#include <cstddef>

#include "battle/model/BattleUnit.h"

enum class UndoAction { None, Build, Upgrade, Sale };
// Why the kept action went (the undo's log line and dump tell it).
enum class UndoEnd { None, Fired, TimeOver, Undone };

struct BattleUndo {
    static constexpr int kWindowTicks = 60; // 3 s of battle

    UndoAction action = UndoAction::None;
    int towerId = -1; // the tower acted on
    int coins = 0;    // paid (build, upgrade) or received (sale)
    long tickDone = 0;
    int index = 0;         // a sold tower's place in the unit order
    int startIdBefore = 0; // the id the build gave out
    int waveAtSale = 0;
    bool waveSpawningAtSale = false;
    bool attacking = false; // the tower has begun an attack since the action
    // The tower's figures before an upgrade or a sale, and a sold tower's record as it was.
    int level = 0;
    int attack = 0;
    int range = 0;
    int price = 0;
    BattleUnit sold;
    int undone = 0; // actions taken back in this battle
    UndoEnd ended = UndoEnd::None;

    bool operator==(const BattleUndo&) const = default;

    template <typename Self, typename Visitor> static void forEachField(Self& u, Visitor&& visit) {
        visit("action", u.action);
        visit("towerId", u.towerId);
        visit("coins", u.coins);
        visit("tickDone", u.tickDone);
        visit("index", u.index);
        visit("startIdBefore", u.startIdBefore);
        visit("waveAtSale", u.waveAtSale);
        visit("waveSpawningAtSale", u.waveSpawningAtSale);
        visit("attacking", u.attacking);
        visit("level", u.level);
        visit("attack", u.attack);
        visit("range", u.range);
        visit("price", u.price);
        visit("sold", u.sold);
        visit("undone", u.undone);
        visit("ended", u.ended);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};
