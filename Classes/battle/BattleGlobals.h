// The running battle's units and bullets as program-wide views under the names the battle code uses. The
// battle's clock, waves and modes are its own (BattleState, GameLayer::state()).
#pragma once

#include "engine/ref_vector.h"

class Monster;
class Bullet;

// The running battle's units (towers and enemies in creation order) and live bullets; null outside a
// battle. The battle layer owns both arrays.
extern eng::RefVector<Monster>* mon_Array;
extern eng::RefVector<Bullet>* bullet_Array;
