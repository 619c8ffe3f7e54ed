// The waves as rules over the battle's state: how many a stage has and how big each is, which enemy
// comes, and the tick of the spawn clock and of a wave's end. Plain C++: the battle's view makes the
// enemy, plays the sounds and shows the counters from what a tick reports.
#pragma once

#include "battle/model/BattleState.h"

namespace rules {

int waveCount(int curStage);
int waveSize(int wave);
// The enemy kind of a stage's family for a draw r of 0..3.
int enemyKind(int curStage, int r);
// The family member (0..3) a draw of the battle's generator (0..2^31-1) picks: its two highest bits, as
// the low bits of a 48-bit congruential generator repeat with a short period (the lowest two depend on
// the seed modulo 8 only).
int enemyDraw(long draw);
// What a new enemy gets on top of its kind's life points.
int enemyLifeBonus(int wave, int curStage);

// The spawn count after a cleared wave: the next wave's first enemy comes 100 ticks later.
constexpr int kWavePauseStart = -80;

} // namespace rules

namespace battlemodel {

// What one tick of the spawn clock did: an enemy is due (its id, kind and extra life, and whether it
// opens its wave), or nothing.
struct Spawn {
    bool due = false;
    bool opensWave = false;
    int id = 0;
    int kind = 0;
    int lifeBonus = 0;
};
// The spawn clock's tick on `stage`: every create_mon_frame ticks the wave's next enemy (drawn from the
// battle's generator), and once the wave has spawned all of its enemies, bo_end.
Spawn tickSpawnClock(BattleState& state, int stage);

// What the end-of-wave check of a tick did.
struct WaveEnd {
    bool nextWave = false; // the wave was cleared: the counter moved on and the pause began
    bool won = false;      // ... and it was the last: the battle is won (isWin set)
};
// After the last enemy of a spawned wave has gone (`enemyLeft` false): the next wave, or the victory.
WaveEnd tickWaveEnd(BattleState& state, bool enemyLeft);

// The defeat test of a tick: no lives left while the outcome is open (isWin cleared).
bool tickDefeat(BattleState& state, int lives);

} // namespace battlemodel
