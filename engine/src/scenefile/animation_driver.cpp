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
    explicit AnimationDriver(AnimationManager* manager) : manager_(manager) { setTag(kDriverTag); }

    Action* clone() const override { return autoreleased(new AnimationDriver(manager_.get())); }
    void step(float dt) override { manager_->update(dt); }
    bool isDone() const override { return !manager_->isDriving(); }

private:
    RefPtr<AnimationManager> manager_;
};

} // namespace

void ensureAnimationDriver(Node* root, AnimationManager* manager) {
    if (!root || root->getActionByTag(kDriverTag))
        return;
    root->runAction(autoreleased(new AnimationDriver(manager)));
}

} // namespace eng::scenefile
