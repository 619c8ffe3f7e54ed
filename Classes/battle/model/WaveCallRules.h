// The next wave as the player sees it before it starts, and the rules of calling it early, as functions of
// the battle's state and the tables. Between two waves the battle waits 100 ticks (the spawn count runs
// from -80 to the spawn gap); a call starts the next wave at the next tick and pays half a coin for every
// tick of waiting it saved, rounded down.
#pragma once

#include "battle/model/BattleState.h"

namespace wavecall {

constexpr int kPauseTicks = 100;

// Ticks that would still pass before the tick on which the next wave's first enemy comes, for the spawn
// count `frameCur` and the ticks between spawns `frameGap`: the time a call saves (0 when the next tick
// spawns anyway).
int ticksLeft(int frameCur, int frameGap);
// Half a coin per tick left, rounded down; ticks outside 0..100 count as the nearer end.
int earlyBonus(int ticksLeft);

// What the next wave brings: its number, its enemies, their life (the family's kinds differ: the lowest
// and the highest) and the kind whose picture stands for the family.
struct WaveOutlook {
    int wave = 0;
    int count = 0;
    int lifeMin = 0;
    int lifeMax = 0;
    int pictureKind = 0;
};
WaveOutlook outlook(int stage, int wave);

// The battle waits for its next wave: not paused, not over, no enemy of the wave spawned yet.
bool waitingForWave(const BattleState& s);
// The battle's first wave is on its way (at the start the battle waits only one tick for it): from its
// first enemy until its last has come, not paused, not over. The preview shows it then, with nothing to
// call.
bool openingWaveComing(const BattleState& s);
// The battle's ticks left before its next wave (0 when it is not waiting).
int ticksLeft(const BattleState& s);

} // namespace wavecall
