// One projectile (kinds 0..5, flying from a tower towards its target) or area effect (6..8, playing its
// animation where it stands). Its rule fields are its BattleShot, which the battle's rules move and end
// (shots::advance, by frame time); what is shown is `sprite`, which the battle puts into its bullet batch
// and which follows the shot's position.
#pragma once

#include "battle/model/BattleShot.h"
#include "engine/action.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

class Monster;

class Bullet : public eng::Node, public BattleShot {
public:
    static Bullet* create();
    // Bullets alive in the process (tests and benchmarks look for leaks with it).
    static int liveCount();

    // Sets the bullet up and starts it. `unused` is not read (callers pass 1); shooter and target may be
    // null and are not kept; `offset` raises the start point.
    void initValue(int kind, int unused, Monster* shooter, Monster* target, int offset);
    // Puts the shot (an area effect where a hit left it) and its sprite at `at`.
    void placeAt(eng::Vec2 at);
    // The sprite to where the shot is now.
    void follow();

    eng::RefPtr<eng::Node> sprite;

    Bullet();

protected:
    ~Bullet() override;

private:
    // The shot's look: an area effect's kept tree, or a projectile's kept sprite of its frame with its
    // spin; a plain sprite when neither can be had.
    eng::Node* takeLook(int kind, const Monster* shooter);
    // A projectile's flight towards the target's middle; the arrow and the lightning turn to it, the
    // other projectiles spin. Nothing for an area effect.
    eng::Vec2 aim(int kind, eng::Vec2 start, const Monster* shooter, const Monster* target);

    eng::RefPtr<eng::Action> spin_; // a projectile's turning, kept with its sprite for the next shot
};
