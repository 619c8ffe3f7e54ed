// The views of the running battle's arrays.
#include "battle/BattleGlobals.h"

eng::RefVector<Monster>* mon_Array = nullptr;
eng::RefVector<Bullet>* bullet_Array = nullptr;
