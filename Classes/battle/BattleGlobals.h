// The running battle's units as a program-wide view under the name the battle code uses. The battle's
// clock, waves and modes are its own (BattleState, GameLayer::state()), and so are its shots (the world's
// `shots`, GameLayer::world()).
#pragma once

#include "engine/ref_vector.h"

class Monster;

// The running battle's units (towers and enemies in creation order); null outside a battle. The battle
// layer owns the array.
extern eng::RefVector<Monster>* mon_Array;
