// Runs the actions of every node: one, held by the context. While a node has actions it is kept alive; the
// actions are stepped from a snapshot, so an action's callback may remove its node, stop actions or run
// new ones on the same node (new ones first step in the next frame).
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ref_ptr.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target. A paused target keeps its actions without stepping them.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void detach(Element* element, size_t index);
    void dropEmptyElements();

    using Index = std::unordered_map<const Node*, Element*>;

    std::vector<std::unique_ptr<Element>> elements_; // in the order targets got their first action
    Index index_;
    // Kept for reuse, so a target that loses its last action and gets a new one (an animation that
    // restarts) allocates nothing: emptied elements with their action lists, index nodes, and the
    // pass's snapshots.
    std::vector<std::unique_ptr<Element>> spareElements_;
    std::vector<Index::node_type> spareIndexNodes_;
    std::vector<RefPtr<Node>> targetsScratch_, releasedScratch_;
    std::vector<RefPtr<Action>> actionsScratch_;
    Action* current_ = nullptr; // the action being stepped
    bool currentRemoved_ = false;
    bool updating_ = false;
    bool hasEmpty_ = false; // an element lost its last action since the last drop
};

} // namespace eng
