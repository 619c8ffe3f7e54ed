// A unit's rule fields as plain data: a tower the player built (kinds 0..6) or an enemy on the path
// (7..18). What the battle shows of it (its body, animations, marker) is the view's.
#pragma once

#include "battle/model/BattlePoint.h"

struct BattleUnit {
    int speed = 0;      // points per tick along the path (enemies)
    int dir = 0;        // the way it faces or walks
    int kind = 0;       // index into the unit tables
    int state = 0;      // 0 standing or running, 1 attacking
    int targetId = -1;  // the target of the first shot, by unit id (-1 none)
    int targetId2 = -1; // ... of the second and third shots of a volley
    int targetId3 = -1;
    int pathIndex = 0; // the path waypoint it walks to
    int mId = 0;       // the unit's id (creation order)
    int hp = 1;
    int maxHp = 0;
    int attack = 0;
    int level = 0;
    int bulletType = 0;
    int range = 0; // reach in points
    bool isTower = false;
    bool actionDone = false; // the cycle of `state` (its body's sequence) has ended
    bool isAlive = false;
    int price = 0;      // a tower's build price (sales and upgrades are priced from it)
    int slowFrames = 0; // ticks of slow-down left
    int hurtFrames = 0; // ticks the life bar stays shown
    BattlePoint pos;    // where it stands on the map: a tower's centre, an enemy's foot
    BattleSize size;    // its body's size (of the body file of its kind and level)
    // The cycle of `state` (its body's sequence), advanced by frame time: the seconds played, and the
    // lengths of the stand (or run) and the attack cycles of the body, negative where the body has none
    // (such a cycle never ends).
    float cycleTime = 0;
    float standLength = -1;
    float attackLength = -1;

    bool operator==(const BattleUnit&) const = default;

    // visit(name, value) for every field, in the order above.
    template <typename Self, typename Visitor> static void forEachField(Self& unit, Visitor&& visit) {
        visit("speed", unit.speed);
        visit("dir", unit.dir);
        visit("kind", unit.kind);
        visit("state", unit.state);
        visit("targetId", unit.targetId);
        visit("targetId2", unit.targetId2);
        visit("targetId3", unit.targetId3);
        visit("pathIndex", unit.pathIndex);
        visit("mId", unit.mId);
        visit("hp", unit.hp);
        visit("maxHp", unit.maxHp);
        visit("attack", unit.attack);
        visit("level", unit.level);
        visit("bulletType", unit.bulletType);
        visit("range", unit.range);
        visit("isTower", unit.isTower);
        visit("actionDone", unit.actionDone);
        visit("isAlive", unit.isAlive);
        visit("price", unit.price);
        visit("slowFrames", unit.slowFrames);
        visit("hurtFrames", unit.hurtFrames);
        visit("pos", unit.pos);
        visit("size", unit.size);
        visit("cycleTime", unit.cycleTime);
        visit("standLength", unit.standLength);
        visit("attackLength", unit.attackLength);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};
