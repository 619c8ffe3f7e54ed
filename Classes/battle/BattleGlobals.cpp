// BattleGlobals: the definitions, holding their values before any battle until the first setup.
#include "battle/BattleGlobals.h"

#define BATTLE_GLOBAL_DEFINE(type, name, value) type name = value;
BATTLE_GLOBALS(BATTLE_GLOBAL_DEFINE)
#undef BATTLE_GLOBAL_DEFINE

void resetBattleGlobals() {
#define BATTLE_GLOBAL_RESET(type, name, value) name = value;
    BATTLE_GLOBALS(BATTLE_GLOBAL_RESET)
#undef BATTLE_GLOBAL_RESET
}
