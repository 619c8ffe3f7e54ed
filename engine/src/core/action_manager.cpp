// The action manager: per target, its running actions in the order they were added and a paused flag.
// Each frame steps a snapshot of targets and actions; an element keeps its target alive while it has
// actions, and an action removed while it is being stepped is stopped once its step returns.
#include "engine/action_manager.h"

#include <algorithm>
#include <cstddef>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

namespace eng {

struct ActionManager::Element {
    RefPtr<Node> target;
    std::vector<RefPtr<Action>> actions;
    bool paused = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: %s, nothing started", action ? "null target" : "null action");
        return;
    }
    Element* element = find(target);
    if (!element) {
        std::unique_ptr<Element> owned;
        if (spareElements_.empty()) {
            owned = std::make_unique<Element>();
        } else {
            owned = std::move(spareElements_.back());
            spareElements_.pop_back();
        }
        owned->target = target;
        owned->paused = paused;
        element = owned.get();
        elements_.push_back(std::move(owned));
        if (spareIndexNodes_.empty()) {
            index_[target] = element;
        } else {
            Index::node_type node = std::move(spareIndexNodes_.back());
            spareIndexNodes_.pop_back();
            node.key() = target;
            node.mapped() = element;
            index_.insert(std::move(node));
        }
    }
    for (const auto& a : element->actions) {
        if (a.get() == action) {
            log("ActionManager::addAction: the action already runs on this node, ignored");
            return;
        }
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

// Takes action `index` out of the element; it is stopped now, or after its step if it is being stepped.
void ActionManager::detach(Element* element, size_t index) {
    RefPtr<Action> action = element->actions[index];
    element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (element->actions.empty())
        hasEmpty_ = true;
    if (action.get() == current_) {
        currentRemoved_ = true;
    } else {
        action->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Node* target = action->getOriginalTarget();
    Element* element = target ? find(target) : nullptr;
    if (!element)
        return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].get() == action) {
            detach(element, i);
            break;
        }
    }
    dropEmptyElements();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    while (!element->actions.empty())
        detach(element, element->actions.size() - 1);
    dropEmptyElements();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i]->getTag() == tag) {
            detach(element, i);
            break;
        }
    }
    dropEmptyElements();
}

void ActionManager::removeAllActions() {
    for (auto& element : elements_) {
        while (!element->actions.empty())
            detach(element.get(), element->actions.size() - 1);
    }
    dropEmptyElements();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = find(target)) {
        for (const auto& a : element->actions) {
            if (a->getTag() == tag)
                return a.get();
        }
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    return element ? element->actions.size() : 0;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

// Elements without actions go, but not during a pass (the pass holds pointers to them). Their targets
// are released last, outside the containers: a target's destructor calls back into this manager.
void ActionManager::dropEmptyElements() {
    if (updating_ || !hasEmpty_)
        return;
    hasEmpty_ = false;
    // A released target may call back here (its cleanup): the inner call works on its own list.
    std::vector<RefPtr<Node>> released = std::move(releasedScratch_);
    released.clear();
    // One pass that keeps the order of the others.
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i]->actions.empty()) {
            released.push_back(std::move(elements_[i]->target));
            spareIndexNodes_.push_back(index_.extract(released.back().get()));
            spareElements_.push_back(std::move(elements_[i]));
        } else {
            if (kept != i)
                elements_[kept] = std::move(elements_[i]);
            ++kept;
        }
    }
    elements_.resize(kept);
    released.clear();
    if (released.capacity() > releasedScratch_.capacity())
        releasedScratch_ = std::move(released);
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager::update: called during its own pass, ignored");
        return;
    }
    updating_ = true;
    std::vector<RefPtr<Node>> targets = std::move(targetsScratch_);
    targets.clear();
    for (const auto& element : elements_) {
        if (!element->paused && !element->actions.empty())
            targets.push_back(element->target);
    }
    std::vector<RefPtr<Action>> actions = std::move(actionsScratch_);
    for (const RefPtr<Node>& target : targets) {
        Element* element = find(target.get());
        if (!element)
            continue;
        actions.assign(element->actions.begin(), element->actions.end());
        for (const RefPtr<Action>& action : actions) {
            // The element may have gone, been paused or lost this action during an earlier step.
            element = find(target.get());
            if (!element || element->paused)
                break;
            auto it = std::find(element->actions.begin(), element->actions.end(), action);
            if (it == element->actions.end())
                continue;
            current_ = action.get();
            currentRemoved_ = false;
            action->step(dt);
            current_ = nullptr;
            if (currentRemoved_) {
                action->stop();
                continue;
            }
            if (action->isDone()) {
                element = find(target.get());
                if (!element)
                    continue;
                auto pos = std::find(element->actions.begin(), element->actions.end(), action);
                if (pos != element->actions.end()) {
                    element->actions.erase(pos);
                    if (element->actions.empty())
                        hasEmpty_ = true;
                    action->stop();
                }
            }
        }
    }
    updating_ = false;
    actions.clear();
    actionsScratch_ = std::move(actions);
    dropEmptyElements();
    targets.clear(); // the targets go last, as they went when this list was the pass's own
    targetsScratch_ = std::move(targets);
}

} // namespace eng
