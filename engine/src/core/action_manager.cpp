// The action manager: per target, its running actions in the order they were added and a paused flag.
// The pass walks the elements and their action lists by position; nothing is erased while it runs (a
// removed action is marked and stopped, an emptied element waits), so it needs no snapshot. One sweep
// after the pass drops what was marked; targets are released last, when the lists are whole again.
#include "engine/action_manager.h"

#include <algorithm>
#include <cstddef>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

namespace eng {

namespace {

struct Entry {
    RefPtr<Action> action;
    bool removed = false; // during the pass only: taken out, dropped by the sweep
};

// A target's actions in the order they were added: the first few in the record itself (a target runs
// one to three), so the pass finds them without another object to wait for; more move to the heap.
class EntryList {
public:
    static constexpr size_t kInPlace = 4;

    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Entry* data() { return heap_ ? heap_.get() : inPlace_; }
    const Entry* data() const { return heap_ ? heap_.get() : inPlace_; }
    Entry& operator[](size_t i) { return data()[i]; }
    const Entry& operator[](size_t i) const { return data()[i]; }
    const Entry& front() const { return data()[0]; }
    const Entry* begin() const { return data(); }
    const Entry* end() const { return data() + size_; }

    void push_back(Entry entry) {
        if (size_ == capacity_)
            grow();
        data()[size_++] = std::move(entry);
    }
    // Takes entry `index` out, the ones after it moving up a place.
    void erase(size_t index) {
        Entry* d = data();
        for (size_t i = index; i + 1 < size_; ++i)
            d[i] = std::move(d[i + 1]);
        d[--size_] = Entry{};
    }
    // Keeps the first `count` entries.
    void truncate(size_t count) {
        Entry* d = data();
        while (size_ > count)
            d[--size_] = Entry{};
    }
    void clear() { truncate(0); }

private:
    void grow() {
        const size_t capacity = capacity_ * 2;
        auto heap = std::make_unique<Entry[]>(capacity);
        Entry* d = data();
        for (size_t i = 0; i < size_; ++i)
            heap[i] = std::move(d[i]);
        heap_ = std::move(heap);
        capacity_ = capacity;
    }

    Entry inPlace_[kInPlace];
    std::unique_ptr<Entry[]> heap_; // once more than kInPlace ran at once (kept from then on)
    size_t size_ = 0;
    size_t capacity_ = kInPlace;
};

} // namespace

struct ActionManager::Element {
    RefPtr<Node> target;
    EntryList actions;
    size_t live = 0; // entries not removed
    size_t slot = 0; // place in elements_
    bool paused = false;
    bool marked = false; // has removed entries, listed for the sweep
};

ActionManager::ActionManager() {
    // Room for a busy frame's ends before any list grows: a list that grows in the middle of a game makes
    // an allocation in a frame that should make none.
    constexpr size_t kRoom = 256;
    spareElements_.reserve(kRoom);
    marked_.reserve(kRoom);
    doomedScratch_.reserve(kRoom);
    releasedScratch_.reserve(kRoom);
}

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    if (target->actionsOwner_ == this)
        return static_cast<Element*>(target->actionsRecord_);
    if (index_.empty())
        return nullptr;
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

ActionManager::Element* ActionManager::elementFor(Node* target, bool paused) {
    if (Element* element = find(target))
        return element;
    if (!updating_ && holes_ > 0 && holes_ * 2 >= elements_.size())
        compact();
    std::unique_ptr<Element> owned;
    if (spareElements_.empty()) {
        owned = std::make_unique<Element>(); // with room for a few actions in place
    } else {
        owned = std::move(spareElements_.back());
        spareElements_.pop_back();
    }
    owned->target = target;
    owned->paused = paused;
    owned->slot = elements_.size();
    Element* element = owned.get();
    elements_.push_back(std::move(owned));
    if (!target->actionsOwner_) { // the usual case: the node keeps the record
        target->actionsOwner_ = this;
        target->actionsRecord_ = element;
        return element;
    }
    if (spareIndexNodes_.empty()) {
        index_[target] = element;
    } else {
        Index::node_type node = std::move(spareIndexNodes_.back());
        spareIndexNodes_.pop_back();
        node.key() = target;
        node.mapped() = element;
        index_.insert(std::move(node));
    }
    return element;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: %s, nothing started", action ? "null target" : "null action");
        return;
    }
    Element* element = elementFor(target, paused);
    for (const auto& entry : element->actions) {
        if (entry.action.get() == action && !entry.removed) {
            log("ActionManager::addAction: the action already runs on this node, ignored");
            return;
        }
    }
    element->actions.push_back({RefPtr<Action>(action), false});
    ++element->live;
    action->startWithTarget(target);
}

// Takes action `index` out of the element and stops it (the one being stepped: once its step returns).
// During the pass the entry is only marked; outside it, it goes now. An emptied element is the caller's.
void ActionManager::detach(Element* element, size_t index) {
    --element->live;
    if (updating_) {
        Entry& entry = element->actions[index];
        entry.removed = true;
        if (!element->marked) {
            element->marked = true;
            marked_.push_back(element);
        }
        if (entry.action.get() == current_)
            currentRemoved_ = true;
        else
            entry.action->stop();
        return;
    }
    RefPtr<Action> action = std::move(element->actions[index].action);
    element->actions.erase(index);
    action->stop();
}

// The element leaves the index and the list (a hole until the next compaction) for the spares; its
// target joins `released`, to be let go once the caller's lists are whole.
void ActionManager::retire(Element* element, std::vector<RefPtr<Node>>& released) {
    released.push_back(std::move(element->target));
    Node* target = released.back().get();
    if (target->actionsOwner_ == this && target->actionsRecord_ == element) {
        target->actionsOwner_ = nullptr;
        target->actionsRecord_ = nullptr;
    } else {
        spareIndexNodes_.push_back(index_.extract(target));
    }
    element->actions.clear();
    element->live = 0;
    element->marked = false;
    element->paused = false;
    spareElements_.push_back(std::move(elements_[element->slot]));
    ++holes_;
}

// After a removal outside the pass: an element left without actions goes, its target released last.
void ActionManager::releaseEmptied(Element* element) {
    if (updating_ || element->live > 0 || elements_[element->slot].get() != element)
        return;
    std::vector<RefPtr<Node>> released = std::move(releasedScratch_);
    released.clear();
    retire(element, released);
    released.clear(); // may call back here (the target's cleanup): the lists are whole
    if (released.capacity() > releasedScratch_.capacity())
        releasedScratch_ = std::move(released);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Node* target = action->getOriginalTarget();
    Element* element = target ? find(target) : nullptr;
    if (!element)
        return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action.get() == action && !element->actions[i].removed) {
            detach(element, i);
            break;
        }
    }
    releaseEmptied(element);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    for (size_t i = element->actions.size(); i-- > 0;) {
        if (i < element->actions.size() && !element->actions[i].removed)
            detach(element, i);
    }
    releaseEmptied(element);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        const Entry& entry = element->actions[i];
        if (!entry.removed && entry.action->getTag() == tag) {
            detach(element, i);
            break;
        }
    }
    releaseEmptied(element);
}

void ActionManager::removeAllActions() {
    std::vector<RefPtr<Node>> released = std::move(releasedScratch_);
    released.clear();
    for (size_t e = 0; e < elements_.size(); ++e) {
        Element* element = elements_[e].get();
        if (!element)
            continue;
        for (size_t i = element->actions.size(); i-- > 0;) {
            if (i < element->actions.size() && !element->actions[i].removed)
                detach(element, i);
        }
        if (!updating_ && element->live == 0 && elements_[element->slot].get() == element)
            retire(element, released);
    }
    released.clear();
    if (released.capacity() > releasedScratch_.capacity())
        releasedScratch_ = std::move(released);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = find(target)) {
        for (const auto& entry : element->actions) {
            if (!entry.removed && entry.action->getTag() == tag)
                return entry.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    return element ? element->live : 0;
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

// Closes the holes in one pass that keeps the order of the others.
void ActionManager::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i])
            continue;
        if (kept != i)
            elements_[kept] = std::move(elements_[i]);
        elements_[kept]->slot = kept;
        ++kept;
    }
    elements_.resize(kept);
    holes_ = 0;
}

// After the pass: the marked entries go, then the elements left without actions. Actions and targets are
// released last, from lists of their own: their destructors may call back here.
void ActionManager::sweep() {
    if (marked_.empty())
        return;
    std::vector<RefPtr<Action>> doomed = std::move(doomedScratch_);
    std::vector<RefPtr<Node>> released = std::move(releasedScratch_);
    doomed.clear();
    released.clear();
    for (Element* element : marked_) {
        element->marked = false;
        auto& actions = element->actions;
        size_t kept = 0;
        for (size_t i = 0; i < actions.size(); ++i) {
            if (actions[i].removed) {
                doomed.push_back(std::move(actions[i].action));
            } else {
                if (kept != i)
                    actions[kept] = std::move(actions[i]);
                ++kept;
            }
        }
        actions.truncate(kept);
        if (element->live == 0)
            retire(element, released);
    }
    marked_.clear();
    if (holes_ > 0 && holes_ * 2 >= elements_.size())
        compact();
    doomed.clear();
    released.clear();
    if (doomed.capacity() > doomedScratch_.capacity())
        doomedScratch_ = std::move(doomed);
    if (released.capacity() > releasedScratch_.capacity())
        releasedScratch_ = std::move(released);
}

// The pass reads each element (with its first actions' entries in place) and its first action, two
// objects apart in memory: they are asked for a few elements ahead, the action once its element has
// arrived, so the pass does not wait on memory at every element.
void ActionManager::prefetchAhead(size_t e, size_t count) const {
    constexpr size_t kElement = 8, kAction = 4;
    if (e + kElement < count)
        if (const Element* ahead = elements_[e + kElement].get()) {
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64); // its actions, in place
        }
    if (e + kAction < count)
        if (const Element* ahead = elements_[e + kAction].get(); ahead && !ahead->actions.empty())
            __builtin_prefetch(ahead->actions.front().action.get());
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager::update: called during its own pass, ignored");
        return;
    }
    if (holes_ > 0 && holes_ * 4 >= elements_.size()) // a few holes are passed over; many are closed
        compact();
    updating_ = true;
    // Elements and actions added during the pass are beyond the counts taken here: they first step in
    // the next frame. Nothing moves or goes while the pass runs, so positions stay valid.
    const size_t count = elements_.size();
    for (size_t e = 0; e < count; ++e) {
        prefetchAhead(e, count);
        Element* element = elements_[e].get();
        if (!element)
            continue; // a hole: its target ran out of actions outside the pass
        const size_t actions = element->actions.size();
        for (size_t i = 0; i < actions && !element->paused; ++i) {
            if (element->actions[i].removed)
                continue;
            Action* action = element->actions[i].action.get(); // kept by its entry until the sweep
            current_ = action;
            currentRemoved_ = false;
            action->step(dt);
            current_ = nullptr;
            if (currentRemoved_) {
                action->stop();
                continue;
            }
            if (action->isDone() && !element->actions[i].removed)
                detach(element, i);
        }
    }
    updating_ = false;
    sweep();
}

} // namespace eng
