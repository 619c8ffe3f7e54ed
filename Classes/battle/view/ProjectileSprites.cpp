// The kept projectile sprites. A projectile's sprite only ever has its frame, a position, a rotation and
// its actions changed; once it has left the batch (its actions stopped), turning it back to 0 degrees
// leaves it as a fresh sprite of that frame, since the caller sets the position.
#include "battle/view/ProjectileSprites.h"

#include <algorithm>

#include "engine/texture_cache.h"

namespace {
// The battle's atlas is read again at each setup, so the next battle's frames are new objects with the
// same pictures and places: a sprite kept from the last battle shows the same look.
constexpr size_t kLookAhead = 64; // kept sprites searched for one of the same look
constexpr size_t kMostAhead = 64; // sprites stocked at once when the keep runs dry (a tick's burst bounded)
bool sameLook(const eng::SpriteFrame* a, const eng::SpriteFrame* b) {
    return a == b ||
           (a && b && a->getTexture() == b->getTexture() && a->getRectInPixels() == b->getRectInPixels() &&
            a->isRotated() == b->isRotated() && a->getOffsetInPixels() == b->getOffsetInPixels() &&
            a->getOriginalSizeInPixels() == b->getOriginalSizeInPixels());
}
} // namespace

ProjectileSprites& ProjectileSprites::instance() {
    // Never destroyed: kept sprites must not be released after the caches they use at exit.
    static ProjectileSprites* sprites = new ProjectileSprites();
    return *sprites;
}

void ProjectileSprites::dropStale() {
    if (unsigned removals = eng::TextureCache::instance().removals(); removals != textureRemovalsSeen_) {
        textureRemovalsSeen_ = removals;
        kept_.clear();
        made_ = 0;
    }
}

ProjectileSprites::Look ProjectileSprites::take(eng::SpriteFrame* frame, SpinMaker makeSpin) {
    dropStale();
    if (!kept_.empty()) {
        // One of the same look among the last few given back, else the last one shown with this frame:
        // a sprite only ever has its frame, place, turn and actions changed, so either is a fresh one.
        size_t pick = kept_.size() - 1;
        for (size_t i = kept_.size(), seen = 0; i-- > 0 && seen < kLookAhead; ++seen)
            if (sameLook(kept_[i].sprite->getSpriteFrame(), frame)) {
                pick = i;
                break;
            }
        Look look = std::move(kept_[pick]);
        kept_[pick] = std::move(kept_.back());
        kept_.pop_back();
        if (look.sprite->getSpriteFrame() != frame)
            look.sprite->setSpriteFrame(frame); // the frame now in the cache, sized as a fresh sprite
        look.sprite->setRotation(0);
        return look;
    }
    // None kept: stocked ahead, as many again as made so far and four more, at most kMostAhead at once.
    const size_t ahead = std::min(made_ + 4, kMostAhead);
    for (size_t i = 0; i < ahead; ++i) {
        Look spare{eng::RefPtr<eng::Sprite>(eng::Sprite::createWithSpriteFrame(frame)), nullptr};
        if (!spare.sprite)
            break;
        if (makeSpin)
            spare.spin = makeSpin();
        kept_.push_back(std::move(spare));
    }
    made_ += ahead + 1;
    Look look;
    look.sprite = eng::Sprite::createWithSpriteFrame(frame);
    return look;
}

void ProjectileSprites::stock(eng::SpriteFrame* frame, size_t count, SpinMaker makeSpin) {
    dropStale();
    while (frame && kept_.size() < std::min(count, kMaxKept)) {
        Look spare{eng::RefPtr<eng::Sprite>(eng::Sprite::createWithSpriteFrame(frame)), nullptr};
        if (!spare.sprite)
            return;
        if (makeSpin)
            spare.spin = makeSpin();
        kept_.push_back(std::move(spare));
        ++made_;
    }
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
