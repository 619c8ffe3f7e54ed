// A unit's own rules: set-up and levels, its cycles, hits, and the path step.
#include "battle/model/BattleUnits.h"

#include "battle/model/BattlePath.h"
#include "battle/model/BattleTables.h"

namespace battlemodel {

BattleUnit newUnit(int id, int kind, bool isTower, BattlePoint at) {
    BattleUnit u;
    u.kind = kind;
    u.hp = u.maxHp = lifeValue[kind];
    u.isAlive = true;
    u.attack = attackValue[kind];
    u.price = isTower ? needMoney[kind] : 0;
    u.range = isTower ? att_range[kind] : 0;
    u.isTower = isTower;
    u.speed = speedValue[kind];
    u.dir = 1;
    u.mId = id;
    u.level = 1;
    if (isTower)
        u.bulletType = kind;
    u.pos = at;
    return u;
}

int attackAt(int kind, int level) {
    return attackValue[kind] + kAttackPerLevel * level;
}

int reachAt(int kind, int level) {
    return att_range[kind] + kReachPerLevel * level;
}

int volleyAt(int kind, int level) {
    return kind == kChainTower ? level : 1;
}

void levelUp(BattleUnit& unit, int level, const BodyFacts& body) {
    unit.level = level;
    unit.attack += kAttackPerLevel;
    unit.range += kReachPerLevel;
    unit.size = body.size;
    unit.standLength = body.standLength;
    unit.attackLength = body.attackLength;
    startCycle(unit, 0);
}

void startCycle(BattleUnit& unit, int state) {
    unit.state = state;
    unit.actionDone = false;
    unit.cycleTime = 0;
    if (state == 0)
        unit.targetId = -1;
}

bool advanceCycle(BattleUnit& unit, float dt) {
    const float length = unit.state == 1 ? unit.attackLength : unit.standLength;
    if (unit.actionDone || length < 0)
        return false;
    // Summed in single precision and compared after each frame's time, as the body's sequence is played.
    unit.cycleTime += dt;
    if (unit.cycleTime < length)
        return false;
    unit.cycleTime = length;
    unit.actionDone = true;
    return true;
}

bool hit(BattleUnit& unit, int damage) {
    unit.hurtFrames = kHurtFrames;
    unit.hp += damage;
    if (unit.hp <= 0)
        unit.isAlive = false;
    return !unit.isAlive;
}

BattlePoint midPoint(const BattleUnit& unit) {
    if (unit.isTower)
        return unit.pos;
    return {unit.pos.x, unit.pos.y + unit.size.height / 2};
}

Step stepAlongPath(BattleUnit& enemy, int stage, float pictureWidth) {
    BattlePoint p = rules::stepAlong(enemy.dir, enemy.pos, enemy.speed);
    // Past the path's last waypoint (a picture drawn wider than its path, for a wide screen) the enemy walks
    // on the way it goes until it leaves the picture: the table's filler entries are never targets.
    const int last = rules::lastWaypoint(stage);
    if (enemy.pathIndex < last) {
        const BattlePoint target = rules::waypoint(stage, enemy.pathIndex + 1);
        if (rules::passedWaypoint(enemy.dir, p, target)) {
            // The overshoot is dropped: the enemy stands exactly on the waypoint.
            p = target;
            enemy.pathIndex += 1;
            if (enemy.pathIndex < last)
                enemy.dir =
                    rules::directionTowards(rules::waypoint(stage, enemy.pathIndex + 1), p, enemy.dir);
        }
    }
    enemy.pos = p;
    return rules::reachedBase(p.x, pictureWidth, enemy.size.width) ? Step::Escaped : Step::Walked;
}

} // namespace battlemodel
