// One unit of the battle: a tower the player built (kinds 0..6) or an enemy on the path (7..18). The
// rule fields (numbers, place, cycles and targeting state) are its BattleUnit, which the model's rules
// change; what is shown is `body`, the root of the unit's scene file, which the battle puts into its unit
// batch and which follows the record (its place, its cycle's animation).
#pragma once

#include "battle/model/BattleUnit.h"
#include "battle/model/BattleUnits.h"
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
    // Loads the body of `level` at the unit's place (the old one is left to the caller), +5 attack, +30
    // range, shadow, idle.
    void resetValue(int level);
    // 0: "stand" (towers) / "run" (enemies), forgetting the target; 1: "attack". The cycle's end is the
    // model's (advanced by frame time); the body only plays it.
    void gotoState(int s);
    // Plays the animation of the unit's cycle on its body from the start.
    void showCycle();
    // Puts the body where the record says the unit is.
    void follow();

    // What the rules take from the body of a kind (0..18) and level (1..3), and the anchor its place is
    // of: read once, from the first body of it loaded (here if none was yet).
    struct Body {
        BodyFacts facts;
        BattlePoint anchor;
    };
    static Body bodyOf(int kind, int level);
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
