// The battle globals' storage and reset.
#include "battle/BattleGlobals.h"

#define BATTLE_GLOBAL_DEFINE(type, name, value) type name = value;
BATTLE_GLOBALS(BATTLE_GLOBAL_DEFINE)
#undef BATTLE_GLOBAL_DEFINE

eng::RefVector<Monster>* mon_Array = nullptr;
eng::RefVector<Bullet>* bullet_Array = nullptr;

void resetBattleGlobals() {
#define BATTLE_GLOBAL_RESET(type, name, value) name = value;
    BATTLE_GLOBALS(BATTLE_GLOBAL_RESET)
#undef BATTLE_GLOBAL_RESET
}
