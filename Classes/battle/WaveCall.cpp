// The early call on the running battle's state, and the calls' counters kept with its snapshot.
#include "battle/WaveCall.h"

#include "battle/GameLayer.h"
#include "battle/SavedCounters.h"
#include "battle/view/NextWavePreview.h"
#include "engine/log.h"
#include "state/GameValue.h"

namespace wavecall {

bool waitingForWave() {
    const GameLayer* battle = GameLayer::current();
    // The overload taking a state is the model's rule, so this is no recursion; the null test
    // comes first because the state is reached through the battle.
    return battle && waitingForWave(battle->state());
}

bool openingWaveComing() {
    const GameLayer* battle = GameLayer::current();
    return battle && openingWaveComing(battle->state());
}

int ticksLeftNow() {
    const GameLayer* battle = GameLayer::current();
    return battle ? ticksLeft(battle->state()) : 0;
}

int callEarly() {
    if (!waitingForWave()) {
        eng::log("GameLayer: the next wave cannot be called now (paused, over, or a wave is on its way)");
        return -1;
    }
    // Worked out before the counter below is moved, as ticksLeftNow reads the same state and the
    // bonus is for the wait being skipped.
    const int bonus = earlyBonus(ticksLeftNow());
    BattleState& s = GameLayer::current()->state();
    // One short of the full count: with create_mon_frame at 200 the counter becomes 199, leaving
    // the start to the next tick.
    s.create_mon_frame_cur = s.create_mon_frame - 1;
    GameValue* value = GameValue::shareGameValue();
    value->addMoney(bonus);
    value->moneyChanged = true;
    eng::log("GameLayer: wave %d called early, %d coins paid", s.cur_bo, bonus);
    return bonus;
}

} // namespace wavecall

// The preview counts the calls; the snapshot keeps them.
SavedWaveCall savedcounters::waveCall() {
    const NextWavePreview* preview = NextWavePreview::current();
    // Without a preview the snapshot gets a default record.
    return preview ? preview->saveCalls() : SavedWaveCall{};
}

void savedcounters::restoreWaveCall(const SavedWaveCall& saved) {
    if (NextWavePreview* preview = NextWavePreview::current())
        preview->restoreCalls(saved);
}
