// The undo's rules over the world: what is kept as a tower action is done, when it may be taken back,
// when it is given up, and the taking back.
#include <algorithm>

#include "battle/model/BattlePrices.h"
#include "battle/model/BattleStep.h"
#include "battle/model/BattleUnits.h"

namespace battlemodel {

namespace {
// Returns units.size() when no unit has this id, so callers must compare the result with the size
// before using it.
size_t indexOf(const std::vector<BattleUnit>& units, int id) {
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].mId == id)
            return i;
    return units.size();
}

// Does nothing when no action is kept, so the reason already in `ended` survives. The other kept
// fields stay as they were; `action` alone tells whether they count.
void forgetUndo(BattleUndo& undo, UndoEnd why) {
    if (undo.action == UndoAction::None)
        return;
    undo.action = UndoAction::None;
    undo.towerId = -1;
    undo.ended = why;
}
} // namespace

bool undoAvailable(const BattleWorld& world) {
    const BattleUndo& u = world.undo;
    const BattleState& s = world.state;
    if (u.action == UndoAction::None || u.towerId < 0 || s.inSys || s.isInGameEnd)
        return false;
    // An action done at tick 100 can be taken back up to tick 159 and is refused from 160.
    if (s.tick - u.tickDone >= BattleUndo::kWindowTicks)
        return false;
    if (u.action != UndoAction::Sale)
        return true;
    // Until the next wave starts: a later wave's first enemy, or this one's when sold in its pause.
    const bool nextStarted = s.cur_bo_m > 0 && (s.cur_bo > u.waveAtSale || !u.waveSpawningAtSale);
    // The sale's coins have to be paid back, so the player must still hold them all.
    return !nextStarted && world.money >= u.coins;
}

void watchUndo(BattleWorld& world) {
    BattleUndo& u = world.undo;
    if (u.action == UndoAction::None)
        return;
    // A sold tower is no longer in the list, so a sale gets the size as its index and skips the
    // firing check.
    const size_t i = u.action == UndoAction::Sale ? world.units.size() : indexOf(world.units, u.towerId);
    if (i < world.units.size()) {
        // A tower fires at the end of its attack cycle, when it goes back to standing.
        if (world.units[i].state == 1)
            u.attacking = true;
        else if (u.attacking)
            forgetUndo(u, UndoEnd::Fired);
    }
    // A pause makes undoAvailable false too, but must not cost the player the undo, hence the
    // inSys test. Anything else that closes it is final: after a sale, coins spent and then earned
    // again don't bring it back.
    if (u.action != UndoAction::None && !undoAvailable(world) && !world.state.inSys)
        forgetUndo(u, UndoEnd::TimeOver);
}

void keepUndo(BattleWorld& world, UndoAction action, const BattleUnit& tower, int coins, size_t index) {
    BattleUndo& u = world.undo;
    u.action = action;
    u.towerId = tower.mId;
    u.coins = coins;
    u.tickDone = world.state.tick;
    u.attacking = false;
    u.index = static_cast<int>(index);
    if (action == UndoAction::Build)
        u.startIdBefore = tower.mId;
    if (action != UndoAction::Build) {
        u.level = tower.level;
        u.attack = tower.attack;
        u.range = tower.range;
        u.price = tower.price;
    }
    if (action == UndoAction::Sale) {
        u.sold = tower;
        u.waveAtSale = world.state.cur_bo;
        u.waveSpawningAtSale = world.state.cur_bo_m > 0;
    }
    // Comes after `attacking` is cleared: a tower already in mid-attack is marked at once, so the
    // end of that attack counts as its shot.
    watchUndo(world);
}

bool undo(BattleWorld& world, const BattleSetup& setup) {
    if (!undoAvailable(world))
        return false;
    BattleUndo& u = world.undo;
    std::vector<BattleUnit>& units = world.units;
    switch (u.action) {
    case UndoAction::Build:
        if (const size_t i = indexOf(units, u.towerId); i < units.size())
            units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
        world.money = rules::credit(world.money, u.coins);
        // If the tower got id 41 and the counter still says 42, it goes back to 41. At 43 another
        // unit holds 42, and stepping back would give that id out twice.
        if (world.state.start_mId == u.startIdBefore + 1)
            world.state.start_mId = u.startIdBefore; // no unit numbered since
        break;
    case UndoAction::Upgrade:
        if (const size_t i = indexOf(units, u.towerId); i < units.size()) {
            BattleUnit& t = units[i];
            levelUp(t, u.level, setup.body(t.kind, u.level));
            // Written after levelUp, so the kept figures have the last word.
            t.attack = u.attack;
            t.range = u.range;
            t.price = u.price;
        }
        world.money = rules::credit(world.money, u.coins);
        break;
    case UndoAction::Sale: {
        BattleUnit back = u.sold;
        startCycle(back, 0);
        // Units may have left since the sale: a kept index of 7 among 5 units becomes 5, the end
        // of the list.
        const size_t at = std::min(static_cast<size_t>(std::max(0, u.index)), units.size());
        units.insert(units.begin() + static_cast<std::ptrdiff_t>(at), back);
        world.money = rules::credit(world.money, -u.coins);
        break;
    }
    case UndoAction::None:
        break;
    }
    u.undone += 1;
    // Clears the action only after the switch has read it; a second call then finds nothing to
    // take back.
    forgetUndo(u, UndoEnd::Undone);
    return true;
}

} // namespace battlemodel
