// The kept effect trees: a tree given back waits in its file's list; taken again, its sequence restarts,
// which sets every animated value back to its first key, so it looks as a freshly read one would.
#include "battle/view/HitEffects.h"

#include <algorithm>
#include <cstring>

#include "battle/view/BattleScenes.h"
#include "engine/animation_manager.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

namespace {
constexpr size_t kTreesRoom = 1024; // trees kept per file before its list grows (a crowd's slow markers)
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
    for (File& f : files_)
        f.trees.clear();
}

HitEffects::File& HitEffects::fileNamed(const char* name) {
    dropStaleTrees();
    for (File& f : files_)
        if (std::strcmp(f.name.c_str(), name) == 0)
            return f;
    files_.push_back(File{name, {}, {}});
    // A list that grew may have copied the files (with lists only as long as they were): room again.
    for (File& f : files_)
        f.trees.reserve(kTreesRoom);
    return files_.back();
}

eng::Node* HitEffects::build(File& file) {
    if (!file.scene)
        file.scene = loadBattleScene(file.name);
    return file.scene ? readBattleScene(file.scene) : nullptr;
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
        n += f.trees.size();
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
