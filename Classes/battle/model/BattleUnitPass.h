// The unit pass of a battle tick, in unit order: each unit's slow-down, then an enemy's step along the
// path (and its escape, which costs a life), a tower's choice of target in reach, the turn of its turret
// and, once its attack cycle has ended, its volley (one shot, or one a level for the lightning tower,
// each at another enemy).
//
// It runs over any list of units: `units` gives size(), unit(i) (a BattleUnit&) and remove(i) (the unit
// leaves the battle; the next one moves up to i). What it did is told to `out` as it happens:
//   out.slowEnded(u), out.moved(u), out.escaped(u) (before its removal), out.cycleStarted(u),
//   out.turned(tower, target), out.volley(tower) before its shots and out.fired(tower, target) for each.
#pragma once

#include <cstddef>
#include <vector>

#include "battle/model/BattleGrid.h"
#include "battle/model/BattlePath.h"
#include "battle/model/BattleUnits.h"
#include "battle/model/ShotHits.h"

namespace battlemodel {

// The world's own list: its units as plain records.
struct UnitVector {
    std::vector<BattleUnit>& units;
    size_t size() const { return units.size(); }
    BattleUnit& unit(size_t i) { return units[i]; }
    void remove(size_t i) { units.erase(units.begin() + static_cast<std::ptrdiff_t>(i)); }
};

constexpr int kArrowTower = 2; // the arrow tower: its turret turns too

// What the pass needs of the battle: the stage's path, the picture's width (the base lies past it) and
// the lives, which an escape takes one of (never below 0).
struct UnitPassContext {
    int stage = 0;
    float pictureWidth = 0;
    int* lives = nullptr;
    BattleGrid* grid = nullptr; // where the enemies stand, for the towers' targets (none: every unit)
};

// The unit of `id` in the list, or null.
template <typename Units> BattleUnit* findUnit(Units& units, int id) {
    for (size_t i = 0; i < units.size(); ++i)
        if (units.unit(i).mId == id)
            return &units.unit(i);
    return nullptr;
}

// The first enemy alive in reach, in unit order, for shot `n` of the tower's volley (the lightning
// tower's second and third shots each take one not taken yet; every other tower has one shot). Sets the
// target of that shot; false when there is none.
// Whether `m` may be the target of shot `n`.
inline bool canTarget(const BattleUnit& tower, const BattleUnit& m, int n) {
    if (m.isTower || !m.isAlive || !rules::inReach(tower.pos, m.pos, tower.range))
        return false;
    if (tower.kind != kChainTower || n == 0)
        return true;
    if (n == 1)
        return m.mId != tower.targetId;
    return n == 2 && m.mId != tower.targetId && m.mId != tower.targetId2;
}

inline void setTarget(BattleUnit& tower, const BattleUnit& m, int n) {
    (tower.kind != kChainTower || n == 0 ? tower.targetId
     : n == 1                            ? tower.targetId2
                                         : tower.targetId3) = m.mId;
}

template <typename Units> bool chooseTarget(Units& units, BattleUnit& tower, int n) {
    for (size_t i = 0; i < units.size(); ++i) {
        if (canTarget(tower, units.unit(i), n)) {
            setTarget(tower, units.unit(i), n);
            return true;
        }
    }
    return false;
}

// The same choice among the enemies `grid` finds around the tower: the first in unit order, the same.
template <typename Units> bool chooseTarget(Units& units, BattleUnit& tower, int n, BattleGrid* grid) {
    if (!grid)
        return chooseTarget(units, tower, n);
    if (!grid->fits(units))
        grid->build(units);
    const size_t first = grid->firstAround(tower.pos, static_cast<float>(tower.range),
                                           [&](size_t i) { return canTarget(tower, units.unit(i), n); });
    if (first == SIZE_MAX)
        return false;
    setTarget(tower, units.unit(first), n);
    return true;
}

// The turret's bearing towards the target's middle (the arrow and the lightning towers turn).
inline float turretBearing(const BattleUnit& tower, const BattleUnit& target) {
    const float dx = target.pos.x - tower.pos.x;
    const float dy = target.pos.y - tower.pos.y + target.size.height / 2;
    return rules::bearing(dx, dy, tower.kind);
}

template <typename Units, typename Out> void turnTurret(Units& units, BattleUnit& tower, Out& out) {
    if (tower.kind != kArrowTower && tower.kind != kChainTower)
        return;
    if (BattleUnit* target = findUnit(units, tower.targetId))
        out.turned(tower, *target);
}

// The volley at the end of the attack cycle; then the tower stands again.
template <typename Units, typename Out>
void fireVolley(Units& units, BattleUnit& tower, Out& out, BattleGrid* grid = nullptr) {
    const int shots = volleyAt(tower.kind, tower.level);
    out.volley(tower);
    for (int k = 0; k < shots; ++k) {
        if (k > 0)
            chooseTarget(units, tower, k, grid);
        BattleUnit* target = findUnit(units, k == 0   ? tower.targetId
                                             : k == 1 ? tower.targetId2
                                                      : tower.targetId3);
        if (!target)
            break;
        out.fired(tower, *target);
    }
    tower.targetId = tower.targetId2 = tower.targetId3 = -1;
    startCycle(tower, 0);
    out.cycleStarted(tower);
}

// A unit standing (or running) at the end of its cycle: a tower with an enemy in reach attacks, every
// other unit starts its cycle again.
template <typename Units, typename Out>
void endStandCycle(Units& units, BattleUnit& u, Out& out, BattleGrid* grid = nullptr) {
    if (u.isTower && chooseTarget(units, u, 0, grid)) {
        startCycle(u, 1);
        out.cycleStarted(u);
        turnTurret(units, u, out);
        return;
    }
    startCycle(u, 0);
    out.cycleStarted(u);
}

// An enemy's step; true when it escaped and has left the list.
template <typename Units, typename Out>
bool walk(Units& units, size_t i, const UnitPassContext& context, Out& out) {
    BattleUnit& u = units.unit(i);
    const Step step = stepAlongPath(u, context.stage, context.pictureWidth);
    out.moved(u);
    if (step != Step::Escaped)
        return false;
    // Two escapes in one tick can meet one life left: the count stops at 0 (defeat is decided at 0).
    if (context.lives && *context.lives > 0)
        *context.lives -= 1;
    out.escaped(u);
    units.remove(i);
    return true;
}

template <typename Units, typename Out>
void tickUnits(Units& units, const UnitPassContext& context, Out& out) {
    if (context.grid)
        context.grid->build(units);
    for (size_t i = 0; i < units.size();) {
        BattleUnit& u = units.unit(i);
        if (shots::tickSlowDown(u))
            out.slowEnded(u);
        if (u.state == 0) {
            if (!u.isTower) {
                if (walk(units, i, context, out))
                    continue; // the next unit moved up to index i
                if (context.grid)
                    context.grid->moved(i, u.pos);
            }
            if (u.actionDone)
                endStandCycle(units, u, out, context.grid);
        } else if (u.state == 1) {
            turnTurret(units, u, out);
            if (u.actionDone)
                fireVolley(units, u, out, context.grid);
        }
        ++i;
    }
}

} // namespace battlemodel
