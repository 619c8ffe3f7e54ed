// What a shot touches and what a touch does, as plain functions: a projectile's box against a unit's hit
// box, an area effect's reach around its middle (from the effect's look at its end, given as numbers),
// the effect a hit leaves behind, the damage and the slow-down.
#pragma once

#include "battle/model/BattleShot.h"
#include "battle/model/BattleUnit.h"

namespace shots {

constexpr int kHitBox = 40;     // edge of a flying projectile's square hit box
constexpr int kSlowFrames = 40; // ticks a slow-down lasts
constexpr int kSlowDown = 2;    // points per tick a slowed enemy loses

// A box on the map by its bottom-left corner and size (edges computed as the engine computes them).
struct BattleRect {
    BattlePoint origin;
    float width = 0;
    float height = 0;

    float minX() const { return origin.x; }
    float maxX() const { return origin.x + width; }
    float midX() const { return origin.x + width / 2; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + height; }
    bool contains(BattlePoint p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersects(const BattleRect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
};

// An area effect's look once its animation has played, as read from its file: how long it plays, its
// root's size, anchor, scale and turn at the end. `found` is false when the file gave no animated tree.
struct AreaEffectShape {
    bool found = false;
    float seconds = 0;
    float width = 0;
    float height = 0;
    float anchorX = 0.5f;
    float anchorY = 0.5f;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;         // clockwise degrees
    bool ignoresAnchor = false; // placed by its bottom-left corner whatever its anchor
};

// The square box of a projectile at `position`.
BattleRect projectileBox(BattlePoint position);
// Whether a projectile at `position` touches a unit whose hit box is `unitBox`.
bool projectileTouches(BattlePoint position, const BattleRect& unitBox);
// The box an area effect of `shape` covers at `at` at its end (its root's box in its parent).
BattleRect areaBox(const AreaEffectShape& shape, BattlePoint at);
// How far an area effect at `at` reaches from its position: half its end box's width and 10.
float areaReach(const AreaEffectShape& shape, BattlePoint at);
// Whether an area effect at `at` with `reach` touches a unit whose middle is `unitMiddle` (strictly
// nearer than the reach).
bool areaTouches(BattlePoint at, float reach, BattlePoint unitMiddle);

// What a touch does by the shot's kind.
struct HitEffect {
    int leaves = -1;       // the area effect the hit leaves where the unit stands (-1 none)
    bool carries = false;  // ... with the shot's damage and shooter (the frost cloud)
    bool slows = false;    // the unit slows down
    bool damages = false;  // the shot's damage is dealt
    bool endsShot = false; // the shot is gone (a projectile); an area effect reaches every unit in reach
};
HitEffect hitEffectOf(int type);
// The area effect a hit of `shot` leaves at `at` (see hitEffectOf), lasting `seconds`.
BattleShot leftEffect(const BattleShot& shot, const HitEffect& hit, BattlePoint at, float seconds);

// The slow-down's touch: a slowed unit stays slowed for longer, another one slows down. True when it
// starts now (the marker is shown).
bool slowDown(BattleUnit& unit);
// One tick of a slow-down: true when it ends now (the speed is back; the marker goes).
bool tickSlowDown(BattleUnit& unit);

} // namespace shots
