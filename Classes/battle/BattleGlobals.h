// The state of the one running battle, as program-wide variables under the names the battle code uses.
// Each is declared once in BATTLE_GLOBALS with its value after the stage setup; resetBattleGlobals()
// restores those values (the setup then sets the stage-dependent ones) and forEachBattleGlobal() walks
// them by name (the state dump).
#pragma once

#include "engine/geometry.h"
#include "engine/ref_vector.h"

class Monster;
class Bullet;

// X(type, name, value after setup). oneh: a cell's side in points; start_pos: the play area's corner;
// start_mId: the next unit id; create_mon_frame(_cur): ticks between spawns and the count towards the next;
// cur_bo / need_bo: the wave now and the stage's waves; cur_bo_m: enemies spawned in this wave; bo_end:
// the last wave has spawned; inSys: paused; isInGameEnd / isWin: the outcome; isInLan: the build strip is
// open; cur_sel_monId: the tower whose menu is open; teach_state: the tutorial's step (-1 none);
// haseMoved: the finger panned the map (no tap).
#define BATTLE_GLOBALS(X)                                                                                    \
    X(int, oneh, 80)                                                                                         \
    X(eng::Vec2, start_pos, eng::Vec2(375, 5))                                                               \
    X(int, start_mId, 0)                                                                                     \
    X(int, create_mon_frame, 20)                                                                             \
    X(int, create_mon_frame_cur, 19)                                                                         \
    X(int, cur_bo, 1)                                                                                        \
    X(int, need_bo, 5)                                                                                       \
    X(int, cur_bo_m, 0)                                                                                      \
    X(bool, bo_end, false)                                                                                   \
    X(bool, inSys, false)                                                                                    \
    X(bool, isInGameEnd, false)                                                                              \
    X(bool, isWin, false)                                                                                    \
    X(bool, isInLan, false)                                                                                  \
    X(int, cur_sel_monId, -1)                                                                                \
    X(int, teach_state, -1)                                                                                  \
    X(bool, haseMoved, false)

#define BATTLE_GLOBAL_DECLARE(type, name, value) extern type name;
BATTLE_GLOBALS(BATTLE_GLOBAL_DECLARE)
#undef BATTLE_GLOBAL_DECLARE

// The running battle's units (towers and enemies in creation order) and live bullets; null outside a
// battle. The battle layer owns both arrays.
extern eng::RefVector<Monster>* mon_Array;
extern eng::RefVector<Bullet>* bullet_Array;

void resetBattleGlobals();

// visit(name, value) for every global of BATTLE_GLOBALS, in list order.
template <typename Visitor> void forEachBattleGlobal(Visitor&& visit) {
#define BATTLE_GLOBAL_VISIT(type, name, value) visit(#name, name);
    BATTLE_GLOBALS(BATTLE_GLOBAL_VISIT)
#undef BATTLE_GLOBAL_VISIT
}
