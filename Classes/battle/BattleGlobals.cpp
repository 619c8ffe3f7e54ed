// The view of the running battle's unit array.
#include "battle/BattleGlobals.h"

eng::RefVector<Monster>* mon_Array = nullptr;
