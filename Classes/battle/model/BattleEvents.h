// What a step of the battle did, told to the view in the order it happened: each event names the unit it
// is about (and the other one, for a shot or a turn), so the view makes, moves, animates and removes its
// bodies and plays its sounds from them. The buffer keeps its room between steps: a step that tells no
// more than a step before it allocates nothing.
#pragma once

#include <vector>

enum class BattleEventKind {
    Spawned,      // an enemy came onto the path (value: 1 when it opens its wave)
    Moved,        // a unit's place changed
    CycleStarted, // a unit's stand (or run) or attack cycle began again (value: the state, 0 or 1)
    Turned,       // a tower's turret turned to `other` (angle: the turret's bearing)
    Volley,       // a tower's attack cycle ended: its volley's sound
    Fired,        // a tower shot at `other` (value: the shot's index in the world's shots; angle: the
                  // bearing from the tower to the target's middle)
    EffectLeft,   // a hit on `unit` left an area effect (other: the hitting shot's kind; value: its index)
    ShotGone,     // the shot at index `value` left the world's shots (the ones behind it moved up)
    Hit,          // a shot hit `unit` (other: the tower that fired it; value: the damage)
    Slowed,       // the frost began to slow `unit` down
    SlowEnded,    // ... and the slow-down is over
    Killed,       // `unit` had no life left and left the battle (other: the tower credited)
    Escaped,      // `unit` reached the base and left the battle, with a life
    WaveCleared,  // the wave's last enemy has gone: the next one comes after the pause
    Won,
    Lost,
    Built,    // the tower `unit` was built
    Upgraded, // ... went up a level (value: the level)
    Sold,     // ... was sold (value: the coins it brought)
    Undone,   // the last tower action on `unit` was taken back (value: the UndoAction)
    Paused,
    Resumed,
    Left,    // the player asked to leave
    Refused, // a command was refused (other: why, a BattleRefusal; value: the command's kind)
};

// Why the battle refused a command.
enum class BattleRefusal {
    NoSuchKind,    // a build of a tower kind that does not exist
    Unbuildable,   // a build off the map, on the path or on a blocked cell
    CellTaken,     // a build on a cell that holds a tower
    TooDear,       // too few coins for the build or the upgrade
    PausedOrOver,  // a build while paused or once the outcome is decided
    Paused,        // an upgrade, a sale or a new speed while paused; a pause while paused
    NotPaused,     // a resume of a battle that is not paused
    NoTower,       // an upgrade or a sale of a unit that is no tower of the battle
    TopLevel,      // an upgrade of a tower at level 3
    NoSuchSpeed,   // a speed other than 1, 2, 3
    NothingToUndo, // no tower action to take back, or no longer
};

struct BattleEvent {
    BattleEventKind kind = BattleEventKind::Moved;
    int unit = -1;
    int other = -1;
    int value = 0;
    float angle = 0;
};

struct BattleEvents {
    std::vector<BattleEvent> list;

    void add(BattleEventKind kind, int unit = -1, int other = -1, int value = 0, float angle = 0) {
        list.push_back({kind, unit, other, value, angle});
    }
    void clear() { list.clear(); }
    // How many events of `kind` were told.
    int count(BattleEventKind kind) const {
        int n = 0;
        for (const BattleEvent& e : list)
            n += e.kind == kind ? 1 : 0;
        return n;
    }
};
