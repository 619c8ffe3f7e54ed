// The next wave's outlook and the early call, over the running battle's state and the tables.
#include "battle/WaveCall.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/model/BattleTables.h"
#include "engine/log.h"
#include "state/GameValue.h"

namespace wavecall {

int ticksLeft(int frameCur, int frameGap) {
    return std::max(0, frameGap - 1 - frameCur);
}

int earlyBonus(int ticks) {
    return std::clamp(ticks, 0, kPauseTicks) / 2;
}

WaveOutlook outlook(int stage, int wave) {
    WaveOutlook o;
    o.wave = wave;
    o.count = rules::waveSize(wave);
    o.pictureKind = rules::enemyKind(stage, 0);
    const int bonus = rules::enemyLifeBonus(wave, stage);
    o.lifeMin = o.lifeMax = lifeValue[o.pictureKind] + bonus;
    for (int r = 1; r < 4; ++r) {
        const int kind = rules::enemyKind(stage, r);
        if (kind < 0 || kind >= kUnitKinds)
            continue;
        o.lifeMin = std::min(o.lifeMin, lifeValue[kind] + bonus);
        o.lifeMax = std::max(o.lifeMax, lifeValue[kind] + bonus);
    }
    return o;
}

bool waitingForWave() {
    const GameLayer* battle = GameLayer::current();
    if (!battle)
        return false;
    const BattleState& s = battle->state();
    return !s.inSys && !s.isInGameEnd && s.cur_bo <= s.need_bo && s.cur_bo_m == 0 && !s.bo_end;
}

bool openingWaveComing() {
    const GameLayer* battle = GameLayer::current();
    if (!battle)
        return false;
    const BattleState& s = battle->state();
    return !s.inSys && !s.isInGameEnd && s.cur_bo == 1 && s.cur_bo_m > 0 && s.cur_bo_m < rules::waveSize(1) &&
           !s.bo_end;
}

int ticksLeftNow() {
    if (!waitingForWave())
        return 0;
    const BattleState& s = GameLayer::current()->state();
    return ticksLeft(s.create_mon_frame_cur, s.create_mon_frame);
}

int callEarly() {
    if (!waitingForWave()) {
        eng::log("GameLayer: the next wave cannot be called now (paused, over, or a wave is on its way)");
        return -1;
    }
    const int bonus = earlyBonus(ticksLeftNow());
    BattleState& s = GameLayer::current()->state();
    s.create_mon_frame_cur = s.create_mon_frame - 1;
    GameValue* value = GameValue::shareGameValue();
    value->addMoney(bonus);
    value->moneyChanged = true;
    eng::log("GameLayer: wave %d called early, %d coins paid", s.cur_bo, bonus);
    return bonus;
}

} // namespace wavecall
