// The live effects as a list. An effect's look at a time is a function of that time alone, so effects
// shown in the same frame (a burst of hits) share one pose: the tree is posed again only when the next
// effect drawn has another time. Each effect's clock adds the frame times as the actions' clocks did, and
// an effect ends where a delay of its sequence's length and a call ended it.
#include "battle/view/HitEffectLayer.h"

#include <algorithm>
#include <cstring>

#include "engine/action.h"
#include "engine/animation_manager.h"
#include "engine/texture_cache.h"

namespace {
constexpr int kClockTag = 0x4EFC; // the layer's one action, found again on entering

// Steps the layer's effects in the frame's action pass; it runs on the layer, so it stops with the
// frozen battlefield.
class EffectClock : public eng::Action {
public:
    explicit EffectClock(HitEffectLayer* layer) : layer_(layer) { setTag(kClockTag); }
    Action* clone() const override { return eng::autoreleased(new EffectClock(layer_)); }
    void step(float dt) override { layer_->advance(dt); }
    bool isDone() const override { return false; }

private:
    HitEffectLayer* layer_; // the action runs on the layer: it stops before the layer goes
};

// True on the frame a delay of `seconds` ends when `elapsed` has passed: the timed action's own test,
// then the one the call's sequence made of its progress (which may round the other way).
bool ended(float elapsed, float seconds) {
    if (elapsed + eng::kActionTimeEpsilon >= seconds)
        return true;
    const float t = elapsed / seconds;
    return t >= 1 || t * seconds + eng::kActionTimeEpsilon >= seconds;
}
} // namespace

HitEffectLayer::HitEffectLayer(TreeSource source, size_t room) : source_(source) {
    live_.reserve(room);
    textureRemovalsSeen_ = eng::TextureCache::instance().removals();
}

HitEffectLayer* HitEffectLayer::create(TreeSource source, size_t room) {
    auto* layer = eng::autoreleased(new HitEffectLayer(source, room));
    layer->startClock();
    return layer;
}

void HitEffectLayer::startClock() {
    if (getActionByTag(kClockTag))
        return;
    if (!clock_)
        clock_ = eng::RefPtr<eng::Action>::adopt(new EffectClock(this));
    runAction(clock_.get());
}

void HitEffectLayer::onEnter() {
    eng::Node::onEnter();
    startClock(); // a cleanup (the layer taken off and put back) stopped it
}

void HitEffectLayer::setUpLook(Look& look) {
    look.manager = look.tree ? eng::AnimationManager::fromNode(look.tree.get()) : nullptr;
    look.sequence = -1;
    look.seconds = 0;
    look.movesRoot = false;
    look.posed = false;
    if (!look.manager)
        return; // drawn as read, gone at the first step (a tree that plays nothing lived no longer)
    const std::string& autoPlay = look.manager->getAutoPlaySequenceName();
    look.sequence = autoPlay.empty() ? -1 : look.manager->findSequence(autoPlay);
    if (look.sequence < 0)
        return;
    look.seconds = std::max(0.0f, look.manager->getSequenceDuration(autoPlay));
    // Does a track move the root? Then its place is the track's, and each effect is posed after it is put.
    const eng::Vec2 away(-12345.5f, 6789.25f);
    look.tree->setPosition(away);
    look.manager->poseAt(look.sequence, 0);
    look.movesRoot = look.tree->getPosition() != away;
}

int HitEffectLayer::lookOf(const char* file) {
    size_t i = 0;
    while (i < looks_.size() && std::strcmp(looks_[i].file.c_str(), file) != 0)
        ++i;
    if (i == looks_.size()) {
        looks_.emplace_back();
        looks_.back().file = file;
    }
    Look& look = looks_[i];
    if (!look.tree) // its first effect, or a file that gave no tree before (one added later is found)
        takeTree(look);
    return look.tree ? static_cast<int>(i) : -1;
}

void HitEffectLayer::takeTree(Look& look) {
    if (look.tree)
        removeChild(look.tree.get(), true);
    look.tree = source_(look.file.c_str());
    if (look.tree)
        addChild(look.tree.get(), 0);
    setUpLook(look);
}

void HitEffectLayer::renewStaleLooks() {
    const unsigned removals = eng::TextureCache::instance().removals();
    if (removals == textureRemovalsSeen_)
        return;
    textureRemovalsSeen_ = removals;
    for (Look& look : looks_)
        takeTree(look);
}

bool HitEffectLayer::show(const char* file, eng::Vec2 at) {
    renewStaleLooks();
    const int look = lookOf(file);
    if (look < 0)
        return false;
    live_.push_back(Live{look, at, 0});
    ++shown_;
    return true;
}

void HitEffectLayer::advance(float dt) {
    const float step = std::max(0.0f, dt);
    size_t kept = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
        Live effect = live_[i];
        effect.elapsed += step;
        if (ended(effect.elapsed, looks_[static_cast<size_t>(effect.look)].seconds))
            continue;
        live_[kept++] = effect;
    }
    live_.resize(kept);
}

void HitEffectLayer::visit(eng::RenderQueue& queue, const eng::AffineTransform& parentToWorld) {
    if (!isVisible())
        return;
    renewStaleLooks();
    for (Look& look : looks_)
        look.posed = false;
    // Each effect drawn as its own tree was, a child of the map in the order shown: the map's transform
    // handed straight to the posed tree.
    for (const Live& effect : live_) {
        Look& look = looks_[static_cast<size_t>(effect.look)];
        if (!look.tree)
            continue;
        look.tree->setPosition(effect.at);
        if (look.sequence >= 0 && (look.movesRoot || !look.posed || look.posedAt != effect.elapsed)) {
            look.manager->poseAt(look.sequence, effect.elapsed);
            look.posed = true;
            look.posedAt = effect.elapsed;
        }
        look.tree->visit(queue, parentToWorld);
    }
}
