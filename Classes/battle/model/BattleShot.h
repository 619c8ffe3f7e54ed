// A shot as plain data: a projectile (kinds 0..5) flying from its tower along a straight vector for its
// flight time, or an area effect (6..8) standing where it was put for as long as its animation lasts.
// The shot's look (a sprite that follows `position`) is the view's.
#pragma once

#include "battle/model/BattlePoint.h"

struct BattleShot {
    int type = 0;         // 0..5 projectiles, 6..8 area effects
    int speed = 0;        // a projectile's speed from the bullet table (its flight time follows from it)
    int damage = 0;       // added to the life of what it hits (negative)
    int shooterId = -1;   // the tower that fired it (for the stage's report), -1 for none
    int targetId = -1;    // the unit it was aimed at, -1 for none
    BattlePoint position; // where it is now, on the map
    BattlePoint start;    // where its flight began
    BattlePoint vector;   // a projectile's whole flight: it ends at start + vector
    float seconds = 0;    // how long the flight, or the area effect, lasts
    float elapsed = 0;    // seconds of frame time it has run
    bool isOver = false;  // it has hit or ended and waits for removal

    bool operator==(const BattleShot&) const = default;

    // visit(name, value) for every field, in the order above.
    template <typename Self, typename Visitor> static void forEachField(Self& shot, Visitor&& visit) {
        visit("type", shot.type);
        visit("speed", shot.speed);
        visit("damage", shot.damage);
        visit("shooterId", shot.shooterId);
        visit("targetId", shot.targetId);
        visit("position", shot.position);
        visit("start", shot.start);
        visit("vector", shot.vector);
        visit("seconds", shot.seconds);
        visit("elapsed", shot.elapsed);
        visit("isOver", shot.isOver);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};
