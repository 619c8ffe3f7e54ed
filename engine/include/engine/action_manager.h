// Runs the actions of every node: one, held by the context. While a node has actions it is kept alive. An
// action's callback may remove its node, stop actions or run new ones on the same node (new ones first
// step in the next frame): what is removed during the pass is only marked, and swept once after it.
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
    using Index = std::unordered_map<const Node*, Element*>;

    Element* find(const Node* target) const;
    Element* elementFor(Node* target, bool paused);
    void detach(Element* element, size_t index);
    void retire(Element* element, std::vector<RefPtr<Node>>& released);
    void releaseEmptied(Element* element);
    void sweep();
    void compact();
    void prefetchAhead(size_t e, size_t count) const;

    // In the order targets got their first action. A target that runs out of actions outside the pass
    // leaves a hole (its element goes to the spares at once); the pass steps over holes, and they are
    // closed when they are a quarter of the list at a pass, or half of it when an element is added.
    std::vector<std::unique_ptr<Element>> elements_;
    size_t holes_ = 0;
    Index index_; // only targets whose own slot holds another manager's record (rare)
    // Kept for reuse, so the steady state allocates nothing: emptied elements with their action lists,
    // index nodes, the elements marked during the pass, and the lists the sweep releases from.
    std::vector<std::unique_ptr<Element>> spareElements_;
    std::vector<Index::node_type> spareIndexNodes_;
    std::vector<Element*> marked_;
    std::vector<RefPtr<Action>> doomedScratch_;
    std::vector<RefPtr<Node>> releasedScratch_;
    Action* current_ = nullptr; // the action being stepped
    bool currentRemoved_ = false;
    bool updating_ = false;
};

} // namespace eng
