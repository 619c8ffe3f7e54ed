// One unit of the battle: a tower the player built (kinds 0..6) or an enemy on the path (7..18). The
// rule fields (numbers and targeting state) are its BattleUnit; what is shown is `body`, the root of the
// unit's scene file, which the battle puts into its unit batch.
#pragma once

#include "battle/model/BattleUnit.h"
#include "engine/animation_manager.h"
#include "engine/geometry.h"
#include "engine/ref_ptr.h"
#include "engine/sprite.h"

class Monster : public eng::Sprite, public BattleUnit {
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

    eng::RefPtr<eng::AnimationManager> animManager;
    eng::RefPtr<eng::Node> body;
    eng::RefPtr<eng::Node> slowMarker; // the slow-down marker on `body` while slowFrames runs

    Monster();

protected:
    ~Monster() override;
};
