// Projectiles and area effects: their look, and their record set up for the rules that fly and end them.
#include "battle/view/Bullet.h"

#include "battle/model/BattleTables.h"
#include "battle/model/ContentFiles.h"
#include "battle/model/ShotFlight.h"
#include "battle/view/HitEffects.h"
#include "battle/view/ProjectileSprites.h"
#include "engine/action_interval.h"
#include "engine/animation_manager.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"

namespace {
int g_live = 0;

eng::Vec2 toVec2(BattlePoint p) {
    return {p.x, p.y};
}

// The arrow and the lightning turn to their target; the other projectiles spin.
bool spins(int kind) {
    return kind <= 5 && kind != 2 && kind != 3;
}

eng::Action* makeSpin() {
    return eng::RepeatForever::create(eng::RotateBy::create(3, -360));
}
} // namespace

int Bullet::liveCount() {
    return g_live;
}

void Bullet::stockProjectiles(size_t count) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().spriteFrameByName(rules::bulletFrame(0, 1));
    if (frame) // else the frame cache logged it; the keep fills as shots are fired
        ProjectileSprites::instance().stock(frame, count, makeSpin);
}

Bullet::Bullet() {
    ++g_live;
}

Bullet::~Bullet() {
    --g_live;
    keep(type_);
}

Bullet::Bullet(Bullet&& other) noexcept
    : sprite(std::move(other.sprite)), spin_(std::move(other.spin_)), type_(other.type_) {
    ++g_live;
    other.type_ = -1;
}

Bullet& Bullet::operator=(Bullet&& other) noexcept {
    if (this != &other) {
        keep(type_);
        sprite = std::move(other.sprite);
        spin_ = std::move(other.spin_);
        type_ = other.type_;
        other.type_ = -1;
    }
    return *this;
}

void Bullet::keep(int type) {
    if (!sprite || type < 0)
        return;
    // An area effect's look that has left the batch is kept for the next effect of its kind.
    if (shots::isArea(type)) {
        HitEffects::instance().giveBack(bulletNames[type], sprite.get());
        sprite = nullptr;
        return;
    }
    // So is a projectile's sprite with its spin, for the next shot of its frame.
    ProjectileSprites::Look look{static_cast<eng::Sprite*>(sprite.get()), std::move(spin_)};
    sprite = nullptr;
    ProjectileSprites::instance().giveBack(std::move(look));
}

void Bullet::leaveBatch() {
    if (sprite)
        sprite->removeFromParentAndCleanup(true);
}

void Bullet::show(const BattleShot& shot, int shooterLevel, const float* bearing) {
    int kind = shot.type;
    if (kind < 0 || kind >= kBulletKinds) {
        eng::log("Bullet: bullet kind %d does not exist, using 0", kind);
        kind = 0;
    }
    leaveBatch();
    keep(type_);
    type_ = kind;
    sprite = takeLook(kind, shooterLevel);
    aim(kind, bearing);
    follow(shot);
}

void Bullet::follow(const BattleShot& shot) {
    if (sprite)
        sprite->setPosition(toVec2(shot.position));
}

eng::Node* Bullet::takeLook(int kind, int shooterLevel) {
    eng::Node* look = nullptr;
    if (kind >= 6) {
        look = HitEffects::instance().take(bulletNames[kind]); // its end is the shot's, by its length
    } else {
        // As createWithSpriteFrameName would, with a kept sprite of the frame when there is one.
        eng::SpriteFrame* frame =
            eng::SpriteFrameCache::instance().spriteFrameByName(rules::bulletFrame(kind, shooterLevel));
        if (frame) {
            // Kept sprites serve any projectile: each is stocked with a spin, for the kinds that spin.
            ProjectileSprites::Look kept = ProjectileSprites::instance().take(frame, makeSpin);
            look = kept.sprite.get();
            spin_ = std::move(kept.spin);
            sprite = look; // held from here: the kept one is in no autorelease pool
        }
    }
    if (!look)
        look = eng::Sprite::create(); // the reader or the frame cache logged what was missing
    return look;
}

void Bullet::aim(int kind, const float* bearing) {
    if ((kind == 2 || kind == 3) && bearing)
        sprite->setRotation(*bearing);
    if (spins(kind)) {
        if (!spin_)
            spin_ = makeSpin();
        sprite->runAction(spin_.get());
    }
}
