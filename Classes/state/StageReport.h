// The last battle's report, kept for the stage list until the next battle: won or lost, waves survived,
// enemies stopped and escaped by kind, coins earned and spent, and each tower's kills.
#pragma once

#include <map>
#include <vector>

struct StageReport {
    struct TowerKills {
        int id = 0, kind = 0, kills = 0;
    };
    bool valid = false; // a battle has ended since the game started, and no battle began since
    bool shown = false; // the stage list has shown it once
    bool won = false;
    int stage = 0, waves = 0, wavesSurvived = 0;
    int earned = 0, spent = 0;
    std::map<int, int> stopped, escaped; // by enemy kind
    std::vector<TowerKills> towers;      // in building order

    // The one report of the running game.
    static StageReport& last();
};
