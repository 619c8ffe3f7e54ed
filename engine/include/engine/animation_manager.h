// The timelines of one read scene file: named sequences of keyframe tracks (position, scale, rotation,
// opacity, visibility, colour, sprite frame) on the file's nodes. It is the root node's user object and
// runs as an action of the root, so pausing the root (or its scene) pauses the animation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/handler.h"
#include "engine/ref.h"
#include "engine/ref_ptr.h"

namespace eng {

class Action;
class Node;
namespace scenefile {
struct SceneDocument;
}

class AnimationManager : public Ref {
public:
    // The manager of a node built by the reader (its user object), or null.
    static AnimationManager* fromNode(Node* root);

    // Starts the named sequence from its beginning (the values at time 0 are set at once), replacing the
    // running one. False after a log line when the file has no such sequence.
    bool runAnimationsForSequenceNamed(const std::string& name);
    bool runAnimations(const std::string& name) { return runAnimationsForSequenceNamed(name); }
    // Stops where it is, without the completion callback.
    void stopAnimations();
    // "" when none runs.
    const std::string& getRunningSequenceName() const;
    float getElapsedTime() const { return elapsed_; }
    // -1 (and a log line) for an unknown sequence.
    float getSequenceDuration(const std::string& name) const;
    std::vector<std::string> getSequenceNames() const;
    const std::string& getAutoPlaySequenceName() const;

    // Called once each time a sequence reaches its end; a sequence started from inside the callback
    // runs on. The target is not retained (it is normally the screen that owns the tree).
    void setAnimationCompletedCallback(Ref* target, VoidHandler callback);
    template <typename T> void setAnimationCompletedCallback(T* target, void (T::*method)()) {
        setAnimationCompletedCallback(target, handler(method));
    }

    // Advances the running sequence by dt seconds (the root's action calls it every frame).
    void update(float dt);
    // The index of the sequence named `name`, -1 when the file has none (no log line: a caller asking
    // once keeps the answer).
    int findSequence(const std::string& name) const;
    // Sets what sequence `index` shows at `time` on the tree, exactly as the running sequence would at
    // that elapsed time, without running it (a running one stops, without its callback): one tree posed
    // again and again stands for many copies of an effect, each drawn at its own time. An index out of
    // range poses nothing.
    void poseAt(int index, float time);
    // True while a sequence runs (the root's action ends itself otherwise).
    bool isDriving() const;

    // Built by the reader for one tree: `nodes` are the file's nodes in file order (root first).
    AnimationManager(std::shared_ptr<const scenefile::SceneDocument> document, Node* root,
                     std::vector<Node*> nodes);

protected:
    ~AnimationManager() override;

private:
    void applyAt(int sequence, float time);

    std::shared_ptr<const scenefile::SceneDocument> document_;
    Node* root_;                      // owns this manager through its user object
    std::vector<RefPtr<Node>> nodes_; // index 0 unused (the root is not retained, to avoid a cycle)
    int running_ = -1;
    float elapsed_ = 0;
    unsigned generation_ = 0; // bumped by each start, so a restart from the callback is noticed
    int shown_ = -1; // the sequence whose values the tree shows (run or posed): shownFrameKeys_ are its
    std::vector<const void*> shownFrameKeys_; // per track of that sequence: the frame key last shown
    Ref* callbackTarget_ = nullptr;
    VoidHandler callback_ = nullptr;
    RefPtr<Action> driver_; // the root's action that calls update, kept for the next start
};

} // namespace eng
