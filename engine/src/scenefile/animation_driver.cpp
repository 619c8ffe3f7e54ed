// The action that moves a file's sequences forward: it runs on the root node, so the root's pause
// (or its scene's) pauses the animation, and it ends itself when no sequence runs.
#include "engine/action.h"
#include "engine/animation_manager.h"
#include "engine/node.h"
#include "scenefile/scene_building.h"

namespace eng::scenefile {
namespace {

constexpr int kDriverTag = 0x5CE9E; // one driver per root

class AnimationDriver : public Action {
public:
    explicit AnimationDriver(AnimationManager* owner) : owner_(owner) { setTag(kDriverTag); }

    Action* clone() const override { return autoreleased(new AnimationDriver(owner_)); }
    // The manager is held only while the driver runs: the manager keeps its driver for the next start,
    // and a driver that has stopped must not keep the manager (and so its tree) alive.
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        manager_ = owner_;
    }
    void stop() override {
        Action::stop();
        manager_.reset();
    }
    void step(float dt) override {
        if (manager_)
            manager_->update(dt);
    }
    bool isDone() const override { return !manager_ || !manager_->isDriving(); }
    void prefetchState() const override {
        if (const AnimationManager* manager = manager_.get())
            manager->prefetchState();
    }

private:
    AnimationManager* owner_;
    RefPtr<AnimationManager> manager_;
};

} // namespace

void ensureAnimationDriver(Node* root, AnimationManager* manager, RefPtr<Action>& kept) {
    if (!root || root->getActionByTag(kDriverTag))
        return;
    // The kept driver is reused when nothing else holds it (a frame's pass may still hold one that just
    // ended); otherwise a new one is kept in its place.
    if (!kept || kept->referenceCount() > 1)
        kept = RefPtr<Action>::adopt(new AnimationDriver(manager));
    root->runAction(kept.get());
}

} // namespace eng::scenefile
