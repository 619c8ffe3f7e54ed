// The look of one shot: a projectile (kinds 0..5, flying from a tower towards its target) or an area
// effect (6..8, playing its animation where it stands). The shot itself is its record in the battle's
// world (BattleShot, moved and ended by the model's rules); what is shown is `sprite`, which the battle
// puts into its bullet batch and which follows the record. Sprites and effect trees are kept when a shot
// ends and shown again for the next one of their kind.
#pragma once

#include "battle/model/BattleShot.h"
#include "engine/action.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

class Bullet {
public:
    // Looks alive in the process (tests and benchmarks look for leaks with it).
    static int liveCount();
    // Keeps `count` projectile sprites ready (a battle's setup: what its towers can have in flight).
    static void stockProjectiles(size_t count);

    Bullet();
    ~Bullet();
    Bullet(Bullet&& other) noexcept;
    Bullet& operator=(Bullet&& other) noexcept;
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    // Sets the look up for `shot` (a projectile's frame by its tower's `shooterLevel`), where the shot
    // is. An arrow or a lightning bolt fired at a target is turned by `bearing` (none: left as it is).
    void show(const BattleShot& shot, int shooterLevel, const float* bearing);
    // The sprite to where the shot is now.
    void follow(const BattleShot& shot);
    // The shot has gone: the sprite leaves its batch. It is kept for the next shot of its kind when the
    // look goes, which is best left until the frame's autorelease pool has let go of a new sprite.
    void leaveBatch();

    eng::RefPtr<eng::Node> sprite;

private:
    // The shot's look: an area effect's kept tree, or a projectile's kept sprite of its frame with its
    // spin; a plain sprite when neither can be had.
    eng::Node* takeLook(int kind, int shooterLevel);
    // The arrow and the lightning turn to their target, the other projectiles spin. Nothing for an area
    // effect.
    void aim(int kind, const float* bearing);
    void keep(int type);

    eng::RefPtr<eng::Action> spin_; // a projectile's turning, kept with its sprite for the next shot
    int type_ = -1;                 // the kind whose look this is (-1 none)
};
