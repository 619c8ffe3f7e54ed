// The kept projectile sprites. A projectile's sprite only ever has its frame, a position, a rotation and
// its actions changed; once it has left the batch (its actions stopped), turning it back to 0 degrees
// leaves it as a fresh sprite of that frame, since the caller sets the position.
#include "battle/view/ProjectileSprites.h"

#include "engine/texture_cache.h"

ProjectileSprites& ProjectileSprites::instance() {
    // Never destroyed: kept sprites must not be released after the caches they use at exit.
    static ProjectileSprites* sprites = new ProjectileSprites();
    return *sprites;
}

ProjectileSprites::Look ProjectileSprites::take(eng::SpriteFrame* frame) {
    if (unsigned removals = eng::TextureCache::instance().removals(); removals != textureRemovalsSeen_) {
        textureRemovalsSeen_ = removals;
        kept_.clear();
    }
    for (size_t i = kept_.size(); i-- > 0;) {
        if (kept_[i].sprite->getSpriteFrame() != frame)
            continue;
        Look look = std::move(kept_[i]);
        kept_[i] = std::move(kept_.back());
        kept_.pop_back();
        look.sprite->setRotation(0);
        return look;
    }
    Look look;
    look.sprite = eng::Sprite::createWithSpriteFrame(frame);
    return look;
}

void ProjectileSprites::giveBack(Look look) {
    eng::Sprite* sprite = look.sprite.get();
    if (!sprite || !sprite->getSpriteFrame() || sprite->getParent() || sprite->numberOfRunningActions() > 0 ||
        sprite->referenceCount() > 1 || sprite->getChildrenCount() > 0 || kept_.size() >= kMaxKept)
        return;
    if (look.spin && look.spin->referenceCount() > 1)
        look.spin = nullptr;
    kept_.push_back(std::move(look));
}
