// The look of one unit of the battle: a tower the player built (kinds 0..6) or an enemy on the path
// (7..18). The unit itself is its record in the battle's world (BattleUnit, changed by the model's rules
// only); this is what is shown of it: `body`, the root of the unit's scene file of its kind and level,
// which the battle puts into its unit batch and which follows the record (its place, its cycle's
// animation), the slow-down marker on it, and the enemy's life bar (in the battle's life bar layer).
#pragma once

#include "battle/model/BattleUnit.h"
#include "battle/model/BattleUnits.h"
#include "engine/animation_manager.h"
#include "engine/geometry.h"
#include "engine/ref_ptr.h"
#include "engine/sprite.h"

class Monster : public eng::Sprite {
public:
    static Monster* create();
    // Looks alive in the process (tests and benchmarks look for leaks with it).
    static int liveCount();

    // Loads the body of the unit's kind and level where the unit stands, with its shadow, playing its
    // cycle (a tower stands on its centre). The caller puts the body into the unit batch.
    void show(const BattleUnit& unit);
    // Plays the animation of the unit's cycle on its body from the start.
    void showCycle(const BattleUnit& unit);
    // Puts the body where the record says the unit is.
    void follow(const BattleUnit& unit);

    // What the rules take from the body of a kind (0..18) and level (1..3), and the anchor its place is
    // of: read once, from the first body of it loaded (here if none was yet).
    struct Body {
        BodyFacts facts;
        BattlePoint anchor;
    };
    static Body bodyOf(int kind, int level);

    int mId = -1; // the unit shown
    eng::RefPtr<eng::AnimationManager> animManager;
    eng::RefPtr<eng::Node> body;
    eng::RefPtr<eng::Node> slowMarker; // the slow-down marker on `body` while the unit is slowed down
    eng::RefPtr<eng::Node> lifeBar;    // an enemy's life bar (in the battle's life bar layer), or null

    Monster();

protected:
    ~Monster() override;
};
