// What a battle snapshot holds: the battle's world whole (its state with the generator, clock and starting
// lives, every unit, every shot in flight, the coins, the lives and the stage, walked by the world's own
// forEachField), the clock's phase between two ticks, the values the screen adds (speed, the map's pan,
// the map set, the tutorial's flag, the turrets' and shots' turns), and what the player sees beside the
// battle (the stage report's counts so far and the next-wave call's counters). Written and read by the
// snapshot codec through these visitors; checkRanges() refuses a decoded record no battle of this game could
// have reached.
#pragma once

#include <string>
#include <vector>

#include "battle/model/BattleWorld.h"

// A count under a key: an enemy kind's stopped or escaped enemies, an enemy's kind under its id.
struct SavedCount {
    int key = 0;
    int count = 0;

    template <typename Self, typename Visitor> static void forEachField(Self& s, Visitor&& visit) {
        visit("key", s.key);
        visit("count", s.count);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};

struct SavedTowerKills {
    int id = 0;
    int kind = 0;
    int kills = 0;

    template <typename Self, typename Visitor> static void forEachField(Self& s, Visitor&& visit) {
        visit("id", s.id);
        visit("kind", s.kind);
        visit("kills", s.kills);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};

// The stage report's counts so far, with what its watcher last saw (the coins, the enemies alive by id
// and kind, the enemies a hit left without life), so a resumed battle's report goes on from them.
struct SavedReport {
    int earned = 0;
    int spent = 0;
    int moneySeen = 0;
    std::vector<SavedCount> stopped, escaped; // by enemy kind, keys rising
    std::vector<SavedTowerKills> towers;      // in building order
    std::vector<SavedCount> alive;            // enemy id -> kind, ids rising
    std::vector<int> killedIds;               // rising

    template <typename Self, typename Visitor> static void forEachField(Self& s, Visitor&& visit) {
        visit("earned", s.earned);
        visit("spent", s.spent);
        visit("moneySeen", s.moneySeen);
        visit("stopped", s.stopped);
        visit("escaped", s.escaped);
        visit("towers", s.towers);
        visit("alive", s.alive);
        visit("killedIds", s.killedIds);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};

// The next-wave call's counters: the calls made and the coins the last one paid.
struct SavedWaveCall {
    int calls = 0;
    int lastBonus = 0;

    template <typename Self, typename Visitor> static void forEachField(Self& s, Visitor&& visit) {
        visit("calls", s.calls);
        visit("lastBonus", s.lastBonus);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};

struct BattleSnapshotRecord {
    BattleWorld world; // the battle whole: its state, units, shots, coins, lives and stage
    int mapSet = 0;
    bool tutorialShown = false;
    int speed = 1;
    BattlePoint mainPos;  // the map picture's top-left corner on the screen
    double tickPhase = 0; // seconds since the clock's last tick (the next one comes 0.05 s after it)
    // What the looks show beyond the records: each unit's turret turn and each shot's sprite turn
    // (degrees; an arrow's or a bolt's bearing, a spinning shot's angle), index for index with the
    // world's units and shots.
    std::vector<float> turretTurns;
    std::vector<float> shotTurns;
    SavedReport report;
    SavedWaveCall waveCall;

    template <typename Self, typename Visitor> static void forEachField(Self& s, Visitor&& visit) {
        visit("world", s.world);
        visit("mapSet", s.mapSet);
        visit("tutorialShown", s.tutorialShown);
        visit("speed", s.speed);
        visit("mainPos", s.mainPos);
        visit("tickPhase", s.tickPhase);
        visit("turretTurns", s.turretTurns);
        visit("shotTurns", s.shotTurns);
        visit("report", s.report);
        visit("waveCall", s.waveCall);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};

namespace battlemodel {
// The record's build mark: its layout (every field's name and kind) and the snapshot format's.
uint64_t snapshotBuild();
// Empty when every value is one a battle of this game reaches; else the first value out of range.
std::string checkRanges(const BattleSnapshotRecord& record);
} // namespace battlemodel
