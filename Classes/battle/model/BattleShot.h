// A shot's rule fields: a projectile (kinds 0..5) or an area effect (6..8).
#pragma once

struct BattleShot {
    int speed = 0;
    int type = 0;
    int damage = 0;
    bool isOver = false; // it has hit or ended and waits for removal

    bool operator==(const BattleShot&) const = default;

    // visit(name, value) for every field, in the order above.
    template <typename Self, typename Visitor> static void forEachField(Self& shot, Visitor&& visit) {
        visit("speed", shot.speed);
        visit("type", shot.type);
        visit("damage", shot.damage);
        visit("isOver", shot.isOver);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }
};
