// The rules of a unit on its own: its set-up from the unit tables, a level's gains, the stand and attack
// cycles advanced by frame time, a hit, and an enemy's step along the path.
#pragma once

#include "battle/model/BattleUnit.h"

// What the rules take from a unit's body file of one kind and level (read once by the view).
struct BodyFacts {
    BattleSize size;
    float standLength = -1;  // seconds of its "stand" (a tower) or "run" (an enemy); negative: none
    float attackLength = -1; // seconds of its "attack"
};

namespace battlemodel {

constexpr int kHurtFrames = 40;    // ticks the life bar stays shown after a hit
constexpr int kAttackPerLevel = 5; // what each level adds to a unit's attack (level 1 too)
constexpr int kReachPerLevel = 30; // ... and to its reach
constexpr int kChainTower = 3;     // the lightning tower: a volley of one shot per level

// A tower of `kind` (0..6) at `level` as the rules make it (built at level 1, then raised a level at a
// time): its attack before the shop's extra damage, its reach, and the shots of one volley.
int attackAt(int kind, int level);
int reachAt(int kind, int level);
int volleyAt(int kind, int level);

// A new unit of a valid `kind` (0..18) with the table's numbers, at `at`, standing, without a level yet.
BattleUnit newUnit(int id, int kind, bool isTower, BattlePoint at);
// The unit at `level` on the body of that level: kAttackPerLevel attack and kReachPerLevel reach over
// what it had, the body's size and cycles, and its stand (or run) cycle from the start.
void levelUp(BattleUnit& unit, int level, const BodyFacts& body);
// 0: the stand (or run) cycle, forgetting the first target; 1: the attack cycle. From the start.
void startCycle(BattleUnit& unit, int state);
// Plays `dt` seconds of the running cycle; true when it ended with them (actionDone is then set).
bool advanceCycle(BattleUnit& unit, float dt);

// A hit of `damage` (negative); true when the unit has no life left (it is then no longer alive).
bool hit(BattleUnit& unit, int damage);

// Where shots aim and area effects reach: a tower's centre, an enemy's middle (half its height up).
BattlePoint midPoint(const BattleUnit& unit);

// What an enemy's step did.
enum class Step { Walked, Escaped };
// One step along the stage's path (a waypoint passed is stood on exactly, and the way turns to the next;
// past the last one it walks on); Escaped once it has left the picture of `pictureWidth` on the right.
Step stepAlongPath(BattleUnit& enemy, int stage, float pictureWidth);

} // namespace battlemodel
