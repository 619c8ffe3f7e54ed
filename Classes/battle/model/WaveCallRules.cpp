// The next wave's outlook and the early call's rules (see WaveCallRules.h).
#include "battle/model/WaveCallRules.h"

#include <algorithm>

#include "battle/model/BattleTables.h"
#include "battle/model/BattleWaves.h"

namespace wavecall {

// The tick that spawns is itself not counted, hence the 1 taken off: with a gap of 20, a count of
// -80 leaves 99 ticks and a count of 19 leaves none.
int ticksLeft(int frameCur, int frameGap) {
    return std::max(0, frameGap - 1 - frameCur);
}

// Clamping comes before halving, so the payment stays within 0 to 50; 99 ticks pay 49.
int earlyBonus(int ticks) {
    return std::clamp(ticks, 0, kPauseTicks) / 2;
}

WaveOutlook outlook(int stage, int wave) {
    WaveOutlook o;
    o.wave = wave;
    o.count = rules::waveSize(wave);
    o.pictureKind = rules::enemyKind(stage, 0);
    const int bonus = rules::enemyLifeBonus(wave, stage);
    // Both bounds start from the first kind, so the loop can only widen them.
    o.lifeMin = o.lifeMax = lifeValue[o.pictureKind] + bonus;
    for (int r = 1; r < 4; ++r) {
        const int kind = rules::enemyKind(stage, r);
        // Kinds outside the table are skipped before they can index lifeValue.
        if (kind < 0 || kind >= kUnitKinds)
            continue;
        o.lifeMin = std::min(o.lifeMin, lifeValue[kind] + bonus);
        o.lifeMax = std::max(o.lifeMax, lifeValue[kind] + bonus);
    }
    return o;
}

bool waitingForWave(const BattleState& s) {
    return !s.inSys && !s.isInGameEnd && s.cur_bo <= s.need_bo && s.cur_bo_m == 0 && !s.bo_end;
}

bool openingWaveComing(const BattleState& s) {
    // The spawned count must lie strictly between zero and the wave's size, so this never holds
    // together with waitingForWave, which needs zero.
    return !s.inSys && !s.isInGameEnd && s.cur_bo == 1 && s.cur_bo_m > 0 && s.cur_bo_m < rules::waveSize(1) &&
           !s.bo_end;
}

int ticksLeft(const BattleState& s) {
    return waitingForWave(s) ? ticksLeft(s.create_mon_frame_cur, s.create_mon_frame) : 0;
}

} // namespace wavecall
