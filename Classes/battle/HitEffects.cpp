// The kept hit effects: a tree whose sequence has played leaves its parent (its actions stopped) and
// waits in its file's list; shown again, its sequence restarts, which sets every animated value back to
// its first key, so it looks as a freshly read one would.
#include "battle/HitEffects.h"

#include <cstring>

#include "battle/BattleScenes.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/animation_manager.h"
#include "engine/texture_cache.h"

namespace {
constexpr int kRemovalTag = 0x41E7; // the effect's own removal, found again when it fires
}

HitEffects& HitEffects::instance() {
    // Never destroyed: kept trees must not be released after the caches they use at exit.
    static HitEffects* effects = new HitEffects();
    return *effects;
}

void HitEffects::restart(eng::Node* tree) {
    // As the reader does with a fresh tree: the file's first sequence from its start.
    if (eng::AnimationManager* manager = animationOf(tree)) {
        const std::string& sequence = manager->getAutoPlaySequenceName();
        if (!sequence.empty())
            manager->runAnimationsForSequenceNamed(sequence);
    }
}

void HitEffects::dropStaleTrees() {
    unsigned removals = eng::TextureCache::instance().removals();
    if (removals == textureRemovalsSeen_)
        return;
    textureRemovalsSeen_ = removals;
    for (File& f : files_) {
        f.idle.clear();
        f.trees.clear();
    }
}

HitEffects::File& HitEffects::fileNamed(const char* name) {
    dropStaleTrees();
    for (File& f : files_)
        if (std::strcmp(f.name.c_str(), name) == 0)
            return f;
    files_.push_back(File{name, {}});
    return files_.back();
}

bool HitEffects::show(const char* file, eng::Vec2 at, eng::Node* parent) {
    File& f = fileNamed(file);
    const size_t index = static_cast<size_t>(&f - files_.data());
    Kept kept;
    if (!f.idle.empty()) {
        kept = std::move(f.idle.back());
        f.idle.pop_back();
        restart(kept.effect.get());
    } else {
        kept.effect = readBattleScene(f.name);
        if (!kept.effect)
            return false;
    }
    eng::Node* effect = kept.effect.get();
    effect->setPosition(at);
    parent->addChild(effect, 0);
    // A removal still held elsewhere (the frame's action pass that ran it) is not started again.
    if (!kept.removal || kept.removal->referenceCount() > 1) {
        eng::AnimationManager* manager = animationOf(effect);
        float seconds = 0;
        if (manager && !manager->getRunningSequenceName().empty())
            seconds = manager->getSequenceDuration(manager->getRunningSequenceName());
        HitEffects* self = this;
        auto* removal = eng::Sequence::create(
            eng::DelayTime::create(seconds),
            eng::CallFuncN::create([self, index](eng::Node* done) { self->finished(index, done); }));
        removal->setTag(kRemovalTag);
        kept.removal = removal;
    }
    effect->runAction(kept.removal.get());
    return true;
}

void HitEffects::finished(size_t file, eng::Node* effect) {
    if (!effect)
        return;
    Kept kept;
    kept.effect = effect;
    kept.removal = effect->getActionByTag(kRemovalTag);
    // Called from the effect's own action: it lives on until the frame is over.
    effect->retain();
    effect->autorelease();
    effect->removeFromParentAndCleanup(true);
    files_[file].idle.push_back(std::move(kept));
}

eng::Node* HitEffects::take(const char* file) {
    File& f = fileNamed(file);
    if (f.trees.empty())
        return readBattleScene(f.name);
    eng::Node* tree = f.trees.back().get();
    tree->retain();
    tree->autorelease();
    f.trees.pop_back();
    restart(tree);
    return tree;
}

void HitEffects::giveBack(const char* file, eng::Node* tree) {
    // A stand-in for a missing file (no manager) is not kept: the next take reads again and logs.
    if (!tree || !animationOf(tree) || tree->getParent() || tree->numberOfRunningActions() > 0)
        return;
    fileNamed(file).trees.emplace_back(tree);
}

size_t HitEffects::keptCount() const {
    size_t n = 0;
    for (const File& f : files_)
        n += f.idle.size() + f.trees.size();
    return n;
}
