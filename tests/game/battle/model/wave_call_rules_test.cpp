// The early call's rules on the battle's state alone: when the battle waits for a wave (the call may be
// made), when the opening wave is coming in (shown, nothing to call), and the ticks a call would save.
#include <gtest/gtest.h>

#include "battle/model/BattleState.h"
#include "battle/model/BattleWaves.h"
#include "battle/model/WaveCallRules.h"

namespace {

// Between waves 2 and 3 of five: no enemy of wave 3 out yet, 30 ticks counted towards its first spawn.
BattleState betweenWaves() {
    BattleState s;
    s.need_bo = 5;
    s.cur_bo = 3;
    s.cur_bo_m = 0;
    s.create_mon_frame = 20;
    s.create_mon_frame_cur = -30;
    return s;
}

TEST(WaveCallRules, TheBattleWaitsForAWaveOnlyBetweenWavesAndWhilePlaying) {
    struct Case {
        const char* what;
        void (*change)(BattleState&);
        bool waiting;
        int ticksLeft;
    };
    const Case cases[] = {
        {"between waves", [](BattleState&) {}, true, 49},
        {"paused", [](BattleState& s) { s.inSys = true; }, false, 0},
        {"decided", [](BattleState& s) { s.isInGameEnd = true; }, false, 0},
        {"an enemy of the wave is out", [](BattleState& s) { s.cur_bo_m = 1; }, false, 0},
        {"the last wave has spawned", [](BattleState& s) { s.bo_end = true; }, false, 0},
        {"past the stage's waves", [](BattleState& s) { s.cur_bo = 6; }, false, 0},
        {"the next tick spawns anyway", [](BattleState& s) { s.create_mon_frame_cur = 19; }, true, 0},
        {"a count past the gap saves nothing", [](BattleState& s) { s.create_mon_frame_cur = 40; }, true, 0},
    };
    for (const Case& c : cases) {
        BattleState s = betweenWaves();
        c.change(s);
        EXPECT_EQ(wavecall::waitingForWave(s), c.waiting) << c.what;
        EXPECT_EQ(wavecall::ticksLeft(s), c.ticksLeft) << c.what;
        EXPECT_FALSE(wavecall::openingWaveComing(s)) << c.what << ": not the opening wave";
    }
}

TEST(WaveCallRules, TheOpeningWaveIsComingFromItsFirstEnemyUntilItsLast) {
    BattleState s;
    s.cur_bo = 1;
    const int size = rules::waveSize(1);
    for (int out = 0; out <= size; ++out) {
        s.cur_bo_m = out;
        EXPECT_EQ(wavecall::openingWaveComing(s), out > 0 && out < size) << out << " of " << size << " out";
    }
    s.cur_bo_m = 1;
    s.inSys = true;
    EXPECT_FALSE(wavecall::openingWaveComing(s)) << "paused";
    s.inSys = false;
    s.cur_bo = 2;
    EXPECT_FALSE(wavecall::openingWaveComing(s)) << "a later wave";
}

} // namespace
