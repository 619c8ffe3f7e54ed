// The state of the one running battle, kept in program-wide variables under the names the battle code
// uses (cur_bo, teach_state, ...). Each global is listed once below; the list gives its declaration, its
// reset to the value after the stage setup, and the visitor the state dump walks.
#pragma once

#include "engine/geometry.h"

// BATTLE_GLOBAL(type, name, value after setup). Values that depend on the stage or the screen (start_pos,
// need_bo, teach_state) are finished by the stage setup after resetBattleGlobals().
#define BATTLE_GLOBALS(BATTLE_GLOBAL)                                                                        \
    BATTLE_GLOBAL(int, oneh, 80)                                                                             \
    BATTLE_GLOBAL(eng::Vec2, start_pos, (eng::Vec2{375, 5}))                                                 \
    BATTLE_GLOBAL(int, start_mId, 0)                                                                         \
    BATTLE_GLOBAL(int, create_mon_frame, 20)                                                                 \
    BATTLE_GLOBAL(int, create_mon_frame_cur, 19)                                                             \
    BATTLE_GLOBAL(int, cur_bo, 1)                                                                            \
    BATTLE_GLOBAL(int, need_bo, 5)                                                                           \
    BATTLE_GLOBAL(int, cur_bo_m, 0)                                                                          \
    BATTLE_GLOBAL(bool, bo_end, false)                                                                       \
    BATTLE_GLOBAL(bool, inSys, false)                                                                        \
    BATTLE_GLOBAL(bool, isInGameEnd, false)                                                                  \
    BATTLE_GLOBAL(bool, isWin, false)                                                                        \
    BATTLE_GLOBAL(bool, isInLan, false)                                                                      \
    BATTLE_GLOBAL(int, cur_sel_monId, -1)                                                                    \
    BATTLE_GLOBAL(int, teach_state, -1)

#define BATTLE_GLOBAL_DECLARE(type, name, value) extern type name;
BATTLE_GLOBALS(BATTLE_GLOBAL_DECLARE)
#undef BATTLE_GLOBAL_DECLARE

// Sets every global to its value after the stage setup.
void resetBattleGlobals();

// Calls visit(name, global) for every global in list order.
template <class Visitor> void forEachBattleGlobal(Visitor&& visit) {
#define BATTLE_GLOBAL_VISIT(type, name, value) visit(#name, name);
    BATTLE_GLOBALS(BATTLE_GLOBAL_VISIT)
#undef BATTLE_GLOBAL_VISIT
}
