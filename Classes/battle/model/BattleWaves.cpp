// The waves' numbers and the ticks of the spawn clock and of a wave's end.
#include "battle/model/BattleWaves.h"

namespace rules {

// Stage 0 has 5 waves, and from stage 15 on the count stays at 20.
int waveCount(int curStage) {
    int waves = curStage + 5;
    return waves > 20 ? 20 : waves;
}

// Integer division adds two enemies every fifth wave: waves 1 to 4 have 8, waves 5 to 9 have 10.
int waveSize(int wave) {
    return (wave / 5 + 4) * 2;
}

// A new family of four starts every 8 stages: stages 0 to 7 use kinds 7 to 10, stage 8 starts at
// 11.
int enemyKind(int curStage, int r) {
    return 7 + 4 * (curStage / 8) + r;
}

int enemyDraw(long draw) {
    return static_cast<int>((draw >> 29) & 3);
}

// Wave 3 on stage 9 gives 3 * 2 + 10 * 1 = 16; the stage's part drops back to 0 with each new
// family.
int enemyLifeBonus(int wave, int curStage) {
    return 3 * (wave - 1) + 10 * (curStage % 8);
}

} // namespace rules

namespace battlemodel {

Spawn tickSpawnClock(BattleState& state, int stage) {
    Spawn spawn;
    state.create_mon_frame_cur += 1;
    if (state.create_mon_frame_cur < state.create_mon_frame)
        return spawn;
    state.create_mon_frame_cur = 0;
    // Tested before spawning, so the wave closes one full interval after its last enemy came.
    if (state.cur_bo_m >= rules::waveSize(state.cur_bo)) {
        state.bo_end = true;
        return spawn;
    }
    state.cur_bo_m += 1;
    spawn.due = true;
    spawn.opensWave = state.cur_bo_m == 1;
    spawn.kind = rules::enemyKind(stage, rules::enemyDraw(state.random.next()));
    spawn.id = state.start_mId;
    spawn.lifeBonus = rules::enemyLifeBonus(state.cur_bo, stage);
    state.start_mId += 1;
    return spawn;
}

WaveEnd tickWaveEnd(BattleState& state, bool enemyLeft) {
    WaveEnd end;
    if (!state.bo_end)
        return end;
    if (!enemyLeft) {
        state.bo_end = false;
        state.cur_bo_m = 0;
        state.cur_bo += 1;
        state.create_mon_frame_cur = rules::kWavePauseStart;
        end.nextWave = true;
    }
    // The counter has already moved on, so this holds only once wave need_bo itself is cleared.
    if (state.cur_bo > state.need_bo && !state.isInGameEnd) {
        state.isWin = true;
        end.won = true;
    }
    return end;
}

bool tickDefeat(BattleState& state, int lives) {
    if (lives > 0 || state.isInGameEnd)
        return false;
    state.isWin = false;
    return true;
}

} // namespace battlemodel
