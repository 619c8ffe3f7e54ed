// The projectiles' sprites and their spin actions, kept when a projectile has ended and shown again for
// the next shot of the same frame, so a busy battle makes no sprite or spin per shot.
#pragma once

#include <vector>

#include "engine/action.h"
#include "engine/ref_ptr.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"

class ProjectileSprites {
public:
    struct Look {
        eng::RefPtr<eng::Sprite> sprite;
        eng::RefPtr<eng::Action> spin; // null when the sprite has none kept yet
    };

    static ProjectileSprites& instance();

    // Makes a projectile's spin (a new action, autoreleased).
    using SpinMaker = eng::Action* (*)();

    // A sprite of `frame` as a fresh one would be (a kept one, of that look when one was given back
    // lately, else shown with this frame, turned back to 0 degrees; or a new one), with the spin it last
    // ran, if any. When none is kept the keep is stocked ahead, with as many again as it has made so far
    // and four more, at most 64 at once (each with a spin from `makeSpin`, when given): the keep doubles
    // while small and then grows by 64, so it runs dry a few times in a whole battle and a tick that
    // finds it dry makes a bounded batch.
    Look take(eng::SpriteFrame* frame, SpinMaker makeSpin = nullptr);
    // Makes sprites of `frame` (each with a spin from `makeSpin`) until `count` are kept, so a battle
    // starts with room for what its towers can have in flight.
    void stock(eng::SpriteFrame* frame, size_t count, SpinMaker makeSpin);
    // Keeps the look for a later take; a sprite still in a batch, running actions or held elsewhere is
    // not kept, and a spin held elsewhere (the action pass that ran it) is dropped.
    void giveBack(Look look);
    // Sprites kept for reuse (tests).
    size_t keptCount() const { return kept_.size(); }

private:
    ProjectileSprites() { kept_.reserve(kMaxKept); } // its whole room (16 bytes a look): it never grows

    // More than the most ever in flight at once: 2,500 towers all firing (the benchmark's 5,000 units)
    // end more than 1,024 at a time; a kept sprite is a few hundred bytes.
    static constexpr size_t kMaxKept = 8192;

    // Kept sprites show pictures removed from the cache since they were kept: dropped.
    void dropStale();

    std::vector<Look> kept_;
    size_t made_ = 0; // sprites made since the keep was last emptied
    unsigned textureRemovalsSeen_ = 0;
};
