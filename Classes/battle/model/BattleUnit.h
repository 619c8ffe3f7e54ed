// A unit's rule fields as plain data: a tower the player built (kinds 0..6) or an enemy on the path
// (7..18). What the battle shows of it (its body, animations, marker) is the scene graph's; a shot's
// fields are BattleShot's.
#pragma once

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
    bool actionDone = false; // the attack animation has ended
    bool isAlive = false;
    int price = 0;      // a tower's build price (sales and upgrades are priced from it)
    int slowFrames = 0; // ticks of slow-down left
    int hurtFrames = 0; // ticks the life bar stays shown
};
