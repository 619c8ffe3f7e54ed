// The counters a player sees beside the battle, taken for its snapshot and laid back onto the battle just
// resumed: the stage report's counts so far (battle/BattleReport) and the next-wave call's counters
// (battle/view/NextWavePreview, reached through battle/WaveCall). Kept apart from those headers so the
// snapshot's code sees no JSON.
#pragma once

#include "battle/model/BattleSnapshotRecord.h"

namespace savedcounters {

// Empty counts when no battle runs; a restore without a running battle does nothing.
SavedReport report();
void restoreReport(const SavedReport& saved);
SavedWaveCall waveCall();
void restoreWaveCall(const SavedWaveCall& saved);

} // namespace savedcounters
