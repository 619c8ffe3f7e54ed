// One unit of the battle: a tower the player built (kinds 0..6) or an enemy on the path (7..18). The
// record holds the unit's numbers and targeting state; what is shown is `body`, the root of the unit's
// scene file, which the battle puts into its unit batch.
#pragma once

#include "engine/animation_manager.h"
#include "engine/geometry.h"
#include "engine/ref_ptr.h"
#include "engine/sprite.h"

class Monster : public eng::Sprite {
public:
    static Monster* create();
    // Units alive in the process (tests and benchmarks look for leaks with it).
    static int liveCount();

    // Sets the unit up and loads its level-1 body, placed at `position` (map coordinates). The caller puts
    // the body into the unit batch and the unit into mon_Array.
    void initValue(int mId, int kind, bool isTower, eng::Vec2 position);
    // Loads the body of `level` (the old one is left to the caller), +5 attack, +30 range, shadow, idle.
    void resetValue(int level);
    // 0: "stand" (towers) / "run" (enemies), forgetting the target; 1: "attack".
    void gotoState(int s);
    void afterAction();
    // Shows the life bar again for a while; false when the unit has no life points left.
    bool doLife(int delta);
    eng::Rect getBeHitRect() const;
    eng::Vec2 getMidPos() const;

    int speed = 0;
    int dir = 0;
    int kind = 0;
    int state = 0;
    int targetId = -1;
    int targetId2 = -1;
    int targetId3 = -1;
    int pathIndex = 0;
    int mId = 0;
    int hp = 1;
    int maxHp = 0;
    int attack = 0;
    int level = 0;
    int bulletType = 0;
    int range = 0;
    bool isTower = false;
    bool actionDone = false;
    bool isAlive = false;
    eng::RefPtr<eng::AnimationManager> animManager;
    eng::RefPtr<eng::Node> body;
    int price = 0;
    int slowFrames = 0;
    eng::RefPtr<eng::Node> slowMarker; // the slow-down marker on `body` while slowFrames runs
    int hurtFrames = 0;

    Monster();

protected:
    ~Monster() override;
};
