// The kept projectile sprites. A projectile's sprite only ever has its frame, a position, a rotation and
// its actions changed; once it has left the batch (its actions stopped), turning it back to 0 degrees
// leaves it as a fresh sprite of that frame, since the caller sets the position.
#include "battle/ProjectileSprites.h"

#include "engine/texture_cache.h"

namespace {
// The battle's atlas is read again at each setup, so the next battle's frames are new objects with the
// same pictures and places: a sprite kept from the last battle shows the same look.
bool sameLook(const eng::SpriteFrame* a, const eng::SpriteFrame* b) {
    return a == b || (a && b && a->getTexture() == b->getTexture() && a->getRectInPixels() == b->getRectInPixels() &&
                      a->isRotated() == b->isRotated() && a->getOffsetInPixels() == b->getOffsetInPixels() &&
                      a->getOriginalSizeInPixels() == b->getOriginalSizeInPixels());
}
} // namespace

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
        if (!sameLook(kept_[i].sprite->getSpriteFrame(), frame))
            continue;
        Look look = std::move(kept_[i]);
        kept_[i] = std::move(kept_.back());
        kept_.pop_back();
        if (look.sprite->getSpriteFrame() != frame)
            look.sprite->setSpriteFrame(frame); // the frame now in the cache, sized as a fresh sprite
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
