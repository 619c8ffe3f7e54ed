// A shot's course by frame time: a projectile's flight along its vector and an area effect's life, as
// the engine's timed moves and effect animations ran them, to the bit in single precision (the battle's
// recorded games replay unchanged), so the battle steps shots with no node or action of their own.
#pragma once

#include "battle/model/BattleShot.h"

namespace shots {

// Kinds from here on are area effects; the ones before fly.
constexpr int kFirstAreaKind = 6;
// The slack a timed move allows its end by (as the engine's timed actions do).
constexpr float kEndSlack = 1e-5f;

inline bool isArea(int type) {
    return type >= kFirstAreaKind;
}

// A projectile's vector from `start`: to the target's middle (its position and half its height up) and
// half as far again.
BattlePoint flightVector(BattlePoint start, BattlePoint target, float targetHeight);
// Seconds of flight: the square root of the vector's length over the speed (0 for no speed).
float flightSeconds(BattlePoint vector, int speed);

// A projectile of `type` fired from `start` along `vector` at its kind's speed.
BattleShot projectile(int type, int speed, BattlePoint start, BattlePoint vector);
// An area effect of `type` standing at `at` for `seconds`.
BattleShot areaEffect(int type, BattlePoint at, float seconds);

// One frame of `dt` seconds: a projectile moves on (and is over once it has flown its whole vector), an
// area effect is over once its seconds have passed. Nothing for a shot that is over.
void advance(BattleShot& shot, float dt);

} // namespace shots
