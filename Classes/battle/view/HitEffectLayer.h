// The battle's short effects at a place (a hit, a death, a tower built, upgraded or sold) as plain data:
// each live effect is its look, its place and its clock in one list, stepped by one action and drawn by
// posing its look's one tree at the effect's time where it stands. A burst of thousands of hits makes no
// node, action or allocation per effect, and their ends cost one pass over the list. What is drawn is
// what a tree of its own per effect drew: the same values at the same times, in the order the effects
// were shown, each removed on the frame a delay of its sequence's length would have ended.
#pragma once

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

namespace eng {
class AnimationManager;
}

class HitEffectLayer : public eng::Node {
public:
    // A tree of an effect's file with its sequence started (autoreleased), or null when the file gives
    // none (the reader logged).
    using TreeSource = eng::Node* (*)(const char* file);

    // `source` gives each file's tree once (again after pictures leave the texture cache); `room` is
    // the number of live effects held before the list grows.
    static HitEffectLayer* create(TreeSource source, size_t room);

    // Starts the effect of `file` at `at` (in the parent's points). False when the file gives no tree.
    // Effects are shown from the battle's tick and its commands, never from an action of the frame's
    // pass, so each first steps in the pass that follows.
    bool show(const char* file, eng::Vec2 at);
    // Effects playing now, and shown since the layer was made.
    size_t liveCount() const { return live_.size(); }
    size_t shownCount() const { return shown_; }
    // Moves every live effect on by `dt` seconds; the ones whose sequence has played are gone.
    void advance(float dt);

    void onEnter() override;
    void visit(eng::RenderQueue& queue, const eng::AffineTransform& parentToWorld) override;

private:
    struct Look {
        std::string file;
        eng::RefPtr<eng::Node> tree; // a child of this layer, so it takes the map's opacity and colour
        eng::AnimationManager* manager = nullptr; // the tree's; null when it plays nothing
        int sequence = -1;                        // its autoplay sequence
        float seconds = 0;                        // how long an effect of it lives
        bool movesRoot = false; // a track moves the root: posed for every effect, after its place
        bool posed = false;     // during a visit: the tree shows posedAt
        float posedAt = 0;
    };
    struct Live {
        int look;
        eng::Vec2 at;
        float elapsed;
    };

    HitEffectLayer(TreeSource source, size_t room);
    // The look of `file`, read at its first effect; -1 when the file gives no tree (asked again next
    // time, so a file added later is found).
    int lookOf(const char* file);
    // The look's tree from the source (the old one, if any, taken off), its sequence and length.
    void takeTree(Look& look);
    void setUpLook(Look& look);
    // Pictures left the texture cache: the trees show the old ones, so each look takes a new tree.
    void renewStaleLooks();
    void startClock();

    TreeSource source_;
    std::vector<Look> looks_;
    std::vector<Live> live_; // in the order shown, which is the order drawn
    eng::RefPtr<eng::Action> clock_;
    unsigned textureRemovalsSeen_ = 0;
    size_t shown_ = 0;
};
