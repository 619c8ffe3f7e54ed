// Calling the next wave early in the running battle. The outlook and the call's rules are the model's
// (battle/model/WaveCallRules.h, included here); nothing here runs unless the player asks, so a battle
// without a call plays exactly as before.
#pragma once

#include "battle/model/WaveCallRules.h"

namespace wavecall {

// The running battle waits for its next wave (false when no battle runs).
bool waitingForWave();
// The running battle's first wave is on its way (false when no battle runs).
bool openingWaveComing();
// The running battle's ticks left before its next wave (0 when it is not waiting).
int ticksLeftNow();
// Starts the next wave at the next tick and pays the bonus; the bonus paid, or -1 (and a log line) when
// the battle is not waiting for a wave.
int callEarly();

} // namespace wavecall
