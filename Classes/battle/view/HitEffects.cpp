// The kept hit effects: a tree whose sequence has played leaves its parent (its actions stopped) and
// waits in its file's list; shown again, its sequence restarts, which sets every animated value back to
// its first key, so it looks as a freshly read one would.
#include "battle/view/HitEffects.h"

#include <algorithm>
#include <cstring>

#include "battle/view/BattleScenes.h"
#include "engine/action_interval.h"
#include "engine/animation_manager.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

namespace {
constexpr int kRemovalTag = 0x41E7; // the effect's own removal, found again when it fires

// Takes the root's look as its sequence ends, before a sequence that follows could set it back.
class EndOfSequence : public eng::Ref {
public:
    EndOfSequence(eng::Node* root, shots::AreaEffectShape& shape) : root_(root), shape_(shape) {}
    void ended() {
        const eng::Size size = root_->getContentSize();
        shape_.width = size.width;
        shape_.height = size.height;
        shape_.anchorX = root_->getAnchorPoint().x;
        shape_.anchorY = root_->getAnchorPoint().y;
        shape_.scaleX = root_->getScaleX();
        shape_.scaleY = root_->getScaleY();
        shape_.rotation = root_->getRotation();
        shape_.ignoresAnchor = root_->isIgnoreAnchorPointForPosition();
        shape_.found = true;
    }

private:
    eng::Node* root_;
    shots::AreaEffectShape& shape_;
};
} // namespace

// Takes a shown effect off once its sequence has played: what a Sequence of a DelayTime and a CallFuncN
// would do, on the very frame it would (the call runs when the sequence's time reaches the end of the
// delay), as one action: a burst of hits steps thousands of them a frame.
class HitEffects::Removal : public eng::ActionInterval {
public:
    Removal(float seconds, HitEffects* effects, size_t file) : effects_(effects), file_(file) {
        initWithDuration(seconds);
        setTag(kRemovalTag);
    }
    void startWithTarget(eng::Node* target) override {
        eng::ActionInterval::startWithTarget(target);
        called_ = false;
    }
    void update(float t) override {
        if (called_ || !target_ || !(t >= 1 || t * duration_ + eng::kActionTimeEpsilon >= duration_))
            return;
        called_ = true;
        eng::RefPtr<eng::Action> self(this);
        eng::RefPtr<eng::Node> effect(target_);
        effects_->finished(file_, effect.get());
    }
    Removal* clone() const override { return eng::autoreleased(new Removal(duration_, effects_, file_)); }

private:
    HitEffects* effects_;
    size_t file_;
    bool called_ = false;
};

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
    files_.push_back(File{name, {}, {}, {}});
    return files_.back();
}

eng::Node* HitEffects::build(File& file) {
    if (!file.scene)
        file.scene = loadBattleScene(file.name);
    return file.scene ? readBattleScene(file.scene) : nullptr;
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
        kept.effect = build(f);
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
        kept.removal = eng::RefPtr<eng::Action>::adopt(new Removal(seconds, this, index));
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
        return build(f);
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

const shots::AreaEffectShape& HitEffects::shapeOf(const char* file) {
    for (const Shape& s : shapes_)
        if (std::strcmp(s.file.c_str(), file) == 0)
            return s.shape;
    shapes_.push_back(Shape{file, readShape(file)});
    return shapes_.back().shape;
}

shots::AreaEffectShape HitEffects::readShape(const char* file) {
    shots::AreaEffectShape shape;
    eng::RefPtr<eng::Node> tree(readBattleScene(file));
    eng::AnimationManager* manager = animationOf(tree.get());
    const std::string sequence = manager ? manager->getRunningSequenceName() : std::string();
    if (sequence.empty()) {
        if (tree)
            eng::log("HitEffects: \"%s\" plays no sequence; its area effect ends at once and touches nothing",
                     file);
        return shape; // no tree: the reader said what is missing
    }
    shape.seconds = manager->getSequenceDuration(sequence);
    // Played to its end here, away from any battle: the end's values are the look the rules read.
    eng::RefPtr<EndOfSequence> end = eng::RefPtr<EndOfSequence>::adopt(new EndOfSequence(tree.get(), shape));
    manager->setAnimationCompletedCallback(end.get(), eng::handler(&EndOfSequence::ended));
    manager->update(shape.seconds);
    manager->setAnimationCompletedCallback(nullptr, eng::VoidHandler(nullptr));
    tree->stopAllActions();
    shape.seconds = std::max(0.0f, shape.seconds);
    return shape;
}
