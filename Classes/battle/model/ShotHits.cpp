// Shot hits. The area effect's box is the engine's node box (scale about the anchor, turn clockwise,
// the anchor put at the position), rounded step by step as the engine rounds it, so reaches match the
// recorded battles to the bit.
#include "battle/model/ShotHits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/model/ShotFlight.h"

namespace shots {

// Centred on the point: at (100, 50) it spans 80 to 120 across and 30 to 70 up.
BattleRect projectileBox(BattlePoint p) {
    return {{p.x - kHitBox / 2.0f, p.y - kHitBox / 2.0f},
            static_cast<float>(kHitBox),
            static_cast<float>(kHitBox)};
}

// Boxes that only share an edge already touch, as intersects rejects strict gaps only.
bool projectileTouches(BattlePoint position, const BattleRect& unitBox) {
    return unitBox.intersects(projectileBox(position));
}

BattleRect areaBox(const AreaEffectShape& s, BattlePoint at) {
    const float radians = s.rotation * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(radians);
    float sn = std::sin(radians);
    if (s.rotation == 0) {
        cs = 1;
        sn = 0;
    }
    // The columns of the scale and turn: with y pointing up, the minus in b makes a positive
    // rotation clockwise.
    const float a = s.scaleX * cs;
    const float b = -s.scaleX * sn;
    const float c = s.scaleY * sn;
    const float d = s.scaleY * cs;
    const BattlePoint anchor{s.anchorX * s.width, s.anchorY * s.height};
    // When the anchor is ignored, the position means the bottom-left corner, so the anchor's
    // unscaled offset is added; scale and turn still work about the anchor.
    const BattlePoint placed = s.ignoresAnchor ? BattlePoint{at.x + anchor.x, at.y + anchor.y} : at;
    // Chosen so that the anchor point itself maps exactly onto `placed`.
    const float tx = placed.x - (a * anchor.x + c * anchor.y);
    const float ty = placed.y - (b * anchor.x + d * anchor.y);
    const BattlePoint corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = a * corners[i].x + c * corners[i].y + tx;
        const float y = b * corners[i].x + d * corners[i].y + ty;
        // The first corner seeds the extremes; starting from the zeros would stretch the box to
        // the map's origin.
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    return {{minX, minY}, maxX - minX, maxY - minY};
}

// Only the width counts: a box 100 wide reaches 60, whatever its height.
float areaReach(const AreaEffectShape& shape, BattlePoint at) {
    const BattleRect box = areaBox(shape, at);
    return box.maxX() - box.midX() + 10;
}

bool areaTouches(BattlePoint at, float reach, BattlePoint unitMiddle) {
    const float dx = at.x - unitMiddle.x;
    const float dy = at.y - unitMiddle.y;
    return std::sqrt(dx * dx + dy * dy) < reach;
}

HitEffect hitEffectOf(int type) {
    HitEffect hit;
    if (type == 1) {
        hit.leaves = 8; // the flame's explosion, only shown
    } else if (type == 5) {
        hit.leaves = 7; // the frost shot's cloud
        hit.carries = true;
    } else if (type == 7) {
        hit.slows = true;
    }
    // Kind 8 is left out, so the explosion deals nothing, while a frost shot deals its damage and
    // its cloud deals it again.
    hit.damages = type <= 5 || type == 6 || type == 7;
    hit.endsShot = type < kFirstAreaKind;
    return hit;
}

// Call it only when `leaves` is not -1, since a negative kind would be flown as a projectile.
BattleShot leftEffect(const BattleShot& shot, const HitEffect& hit, BattlePoint at, float seconds) {
    BattleShot effect = areaEffect(hit.leaves, at, seconds);
    if (hit.carries) {
        effect.damage = shot.damage;
        effect.shooterId = shot.shooterId;
    }
    return effect;
}

bool slowDown(BattleUnit& unit) {
    // Read before the count is refilled: the speed drops once per slow-down, so the single
    // give-back in tickSlowDown restores it exactly. A second touch with 10 ticks left sets 40
    // again and leaves the speed alone.
    const bool starts = unit.slowFrames <= 0;
    unit.slowFrames = kSlowFrames;
    if (starts)
        unit.speed -= kSlowDown;
    return starts;
}

bool tickSlowDown(BattleUnit& unit) {
    if (unit.slowFrames <= 0)
        return false;
    unit.slowFrames -= 1;
    // Only the tick that takes the count from 1 to 0 gets past here.
    if (unit.slowFrames != 0)
        return false;
    unit.speed += kSlowDown;
    return true;
}

} // namespace shots
