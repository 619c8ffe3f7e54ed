// The battle's clock, waves, outcome and modes as plain data: one record per battle, owned by the battle
// that plays it and handed to whatever reads or changes it. The field names are the ones the state dump
// shows; the initial values are those the stage setup starts from (it then sets the stage-dependent
// ones).
#pragma once

#include "battle/model/BattlePoint.h"
#include "battle/model/BattleRandom.h"

struct BattleState {
    int oneh = 80;                 // a cell's side in points
    BattlePoint start_pos{375, 5}; // the play area's corner
    int start_mId = 0;             // the next unit id
    int create_mon_frame = 20;     // ticks between spawns
    int create_mon_frame_cur = 19; // the count towards the next spawn
    int cur_bo = 1;                // the wave now
    int need_bo = 5;               // the stage's waves
    int cur_bo_m = 0;              // enemies spawned in this wave
    bool bo_end = false;           // the last wave has spawned
    bool inSys = false;            // paused (the pause panel is open)
    bool isInGameEnd = false;      // the outcome is decided
    bool isWin = false;            // ... and it is a victory
    bool isInLan = false;          // the build strip is open
    int cur_sel_monId = -1;        // the tower whose menu is open
    int teach_state = -1;          // the tutorial's step (-1 none)
    bool haseMoved = false;        // the finger panned the map (no tap)
    BattleRandom random;           // the battle's generator (not in the dump)
    // Not among the dump's named fields either: the dump shows the tick as its own "tick".
    long tick = 0;        // battle ticks since setup
    int livesAtStart = 0; // the lives the stage setup gave, for the stars of a victory
    int starsWon = 0;     // the stars of this battle's victory (0 until won)

    bool operator==(const BattleState&) const = default;

    // visit(name, value) for every field named in the dump, in the order above (the dump's order).
    template <typename Self, typename Visitor> static void forEachField(Self& state, Visitor&& visit) {
        visit("oneh", state.oneh);
        visit("start_pos", state.start_pos);
        visit("start_mId", state.start_mId);
        visit("create_mon_frame", state.create_mon_frame);
        visit("create_mon_frame_cur", state.create_mon_frame_cur);
        visit("cur_bo", state.cur_bo);
        visit("need_bo", state.need_bo);
        visit("cur_bo_m", state.cur_bo_m);
        visit("bo_end", state.bo_end);
        visit("inSys", state.inSys);
        visit("isInGameEnd", state.isInGameEnd);
        visit("isWin", state.isWin);
        visit("isInLan", state.isInLan);
        visit("cur_sel_monId", state.cur_sel_monId);
        visit("teach_state", state.teach_state);
        visit("haseMoved", state.haseMoved);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};
