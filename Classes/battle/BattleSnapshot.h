// The running battle's snapshot: taken from the battle on screen (its state, units, shots and the screen's
// values) and written to the settings store at the moments a phone may end the game (the app sent to the
// background, the pause panel opening) and at the start of every wave; read back and laid onto a freshly
// set up battle of the same stage when the player resumes it.
#pragma once

#include <optional>
#include <string>

#include "battle/model/BattleSnapshotRecord.h"

class GameLayer;

namespace battlesnapshot {

// Set once at launch: the build mark every snapshot carries, and the check at start that refuses (and
// deletes) a snapshot this build cannot resume, with one log line.
void install();

BattleSnapshotRecord capture(const GameLayer& battle);
// Writes the battle's snapshot, unless it has ended; `why` names the moment in the log's line on failure.
bool write(const GameLayer& battle, const char* why);
// The stored snapshot decoded and checked, or empty after one log line (and its deletion) when it does
// not decode or holds a value out of range.
std::optional<BattleSnapshotRecord> load();
// Lays the record onto a battle freshly set up for its stage: the state, coins, lives, units with their
// bodies, life bars and markers, the pan, the speed, the tutorial's hint, the stage report's counts so far
// and the next-wave call's counters.
void restore(GameLayer& battle, const BattleSnapshotRecord& record);

} // namespace battlesnapshot
