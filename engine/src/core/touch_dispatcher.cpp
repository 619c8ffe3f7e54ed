// The touch dispatcher: priority-ordered handlers, claims, swallowing, and the back key.
#include "engine/touch_dispatcher.h"

#include <algorithm>
#include <cstddef>

#include "engine/back_key_handler.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/touch.h"

namespace eng {

// One touch is tracked at a time: a began event offers it to the handlers in ascending priority
// and collects those that claim it, and its later events go to these claimers alone. Handlers may
// register, unregister or reset from inside a callback, so dispatches walk copies of the lists and
// skip entries flagged as removed. Began and moved events also stop once the current touch is no
// longer the one they started with. Entries hold a reference to their owner node, which keeps it
// alive while registered. The back key has its own list, where the newest eligible handler takes
// the key.
struct TouchDispatcher::Entry {
    TouchDelegate* delegate;
    int priority;
    bool swallows;
    RefPtr<Node> owner;
    uint64_t order;
    bool removed = false; // set when unregistered, so a dispatch holding a snapshot skips it
};

// The owner is asked for once, at registration, and kept alive until the handler is removed or the
// dispatcher is reset.
struct TouchDispatcher::BackKeyEntry {
    BackKeyHandler* handler;
    RefPtr<Node> owner;
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    reset();
}

void TouchDispatcher::reset() {
    // A dispatch further up the call stack may hold these entries in its snapshot; the flag makes
    // it skip them.
    for (auto& e : entries_)
        e->removed = true;
    // Releasing owners may destroy nodes: move everything out first so re-entry sees a clean state.
    auto entries = std::move(entries_);
    auto claimers = std::move(claimers_);
    auto backKeys = std::move(backKeys_);
    entries_.clear();
    claimers_.clear();
    backKeys_.clear();
    // The touch is dropped without telling its claimers, unlike setDispatchEvents, which cancels
    // it.
    touch_.reset();
    hovering_ = false;
}

void TouchDispatcher::setHoverPoint(const Vec2& designPoint) {
    hover_ = designPoint;
    hovering_ = true;
}

// Lower numbers come first, and ties follow registration order. A handler moved to another
// priority and back regains its old place, because order never changes.
void TouchDispatcher::sortEntries() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows, Node* owner) {
    if (!delegate) {
        log("TouchDispatcher::addTargetedDelegate: null handler ignored");
        return;
    }
    // Registering a handler again updates its entry in place, so each handler appears once and
    // keeps its order number.
    for (auto& e : entries_) {
        if (e->delegate == delegate) {
            e->priority = priority;
            e->swallows = swallows;
            e->owner = owner;
            sortEntries();
            return;
        }
    }
    entries_.push_back(std::make_shared<Entry>(Entry{delegate, priority, swallows, owner, nextOrder_++}));
    sortEntries();
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e->delegate == delegate; });
    if (it == entries_.end())
        return;
    // This reference keeps the entry usable after both lists have let go of it.
    std::shared_ptr<Entry> entry = *it;
    entry->removed = true;
    entries_.erase(it);
    // Without this the handler would still be told about later moves and the end of a touch it had
    // claimed.
    claimers_.erase(std::remove(claimers_.begin(), claimers_.end(), entry), claimers_.end());
    entry->owner.reset(); // may destroy the owner: the entry is already out of every list
}

// The current touch stays tracked but has no claimers left, so the rest of it reaches nobody. Back
// key handlers are not affected.
void TouchDispatcher::removeAllDelegates() {
    auto entries = std::move(entries_);
    entries_.clear();
    claimers_.clear();
    for (auto& e : entries)
        e->removed = true;
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    for (auto& e : entries_) {
        if (e->delegate == delegate) {
            e->priority = priority;
            sortEntries();
            return;
        }
    }
    log("TouchDispatcher::setPriority: handler %p is not registered", static_cast<void*>(delegate));
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->delegate == delegate; });
}

size_t TouchDispatcher::getDelegateCount() const {
    return entries_.size();
}

void TouchDispatcher::setDispatchEvents(bool enabled) {
    // Moves and ends do not check enabled_, so the open touch is cancelled here; its later events
    // then find no touch to match.
    if (!enabled && touch_)
        finishTouch(Phase::Cancelled, touch_->getId(), touch_->getLocation());
    enabled_ = enabled;
}

// Handlers without an owner always qualify. An owned one needs its node to be running inside the
// current scene, so nodes under any other root get no new touches or back keys.
bool TouchDispatcher::eligible(const Node* owner) {
    if (!owner)
        return true;
    if (!owner->isRunning())
        return false;
    Scene* running = Context::instance().getRunningScene();
    return running && owner->getScene() == running;
}

void TouchDispatcher::dispatchBegan(int id, const Vec2& designPoint) {
    if (!enabled_)
        return;
    hovering_ = false;
    if (touch_) {
        if (touch_->getId() != id)
            return; // a second finger: single touch
        // The same finger down again means the host lost its end: close the old touch first.
        finishTouch(Phase::Cancelled, id, touch_->getLocation());
    }
    // A second reference is held locally, so the comparison after each callback can tell whether
    // the current touch was replaced or dropped.
    touch_ = makeRef<Touch>(id, designPoint);
    RefPtr<Touch> touch = touch_;
    claimers_.clear();
    // The copy shares its entries with the list: a handler added during the walk misses this
    // touch, while one removed is seen as removed.
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
        if (entry->removed || !eligible(entry->owner.get()))
            continue;
        RefPtr<Node> keepOwner = entry->owner; // the handler may remove its owner from the tree
        // Read before the call, because the handler may change its own registration while it runs.
        bool swallows = entry->swallows;
        bool claimed = entry->delegate->onTouchBegan(touch.get());
        if (touch_ != touch)
            return; // the handler reset the dispatcher or began another touch
        if (!claimed)
            continue;
        // A handler that claims the touch but unregistered itself during the call gets no further
        // events, yet still swallows the touch if it was set to.
        if (!entry->removed)
            claimers_.push_back(entry);
        if (swallows)
            break;
    }
}

void TouchDispatcher::dispatchMoved(int id, const Vec2& designPoint) {
    finishTouch(Phase::Moved, id, designPoint);
}

void TouchDispatcher::dispatchEnded(int id, const Vec2& designPoint) {
    finishTouch(Phase::Ended, id, designPoint);
}

void TouchDispatcher::dispatchCancelled(int id, const Vec2& designPoint) {
    finishTouch(Phase::Cancelled, id, designPoint);
}

// Handles every phase after the beginning. Events for an id other than the tracked one are
// ignored, which covers extra fingers and touches already closed.
void TouchDispatcher::finishTouch(Phase phase, int id, const Vec2& designPoint) {
    if (!touch_ || touch_->getId() != id)
        return;
    RefPtr<Touch> touch = touch_;
    touch->moveTo(designPoint);
    auto snapshot = claimers_;
    // An ending touch is cleared before the callbacks, so a handler may start a new touch or reset
    // the dispatcher from inside.
    if (phase != Phase::Moved) {
        touch_.reset();
        claimers_.clear();
    }
    // Eligibility is not checked again: a claimer whose owner has left the scene still learns how
    // its touch ended.
    for (auto& entry : snapshot) {
        if (entry->removed)
            continue;
        RefPtr<Node> keepOwner = entry->owner;
        switch (phase) {
        case Phase::Moved:
            entry->delegate->onTouchMoved(touch.get());
            break;
        case Phase::Ended:
            entry->delegate->onTouchEnded(touch.get());
            break;
        case Phase::Cancelled:
            entry->delegate->onTouchCancelled(touch.get());
            break;
        }
        // Only moves stop early; on an end or cancel the remaining claimers are still told, even
        // if a handler has begun another touch.
        if (phase == Phase::Moved && touch_ != touch)
            return; // the touch was closed from inside
    }
}

// ---- back key ----

void TouchDispatcher::addBackKeyHandler(BackKeyHandler* handler) {
    if (!handler) {
        log("TouchDispatcher::addBackKeyHandler: null handler ignored");
        return;
    }
    // Adding a handler again moves it to the newest position and asks for its owner afresh.
    removeBackKeyHandler(handler);
    backKeys_.push_back(BackKeyEntry{handler, RefPtr<Node>(handler->getBackKeyOwner())});
}

void TouchDispatcher::removeBackKeyHandler(BackKeyHandler* handler) {
    auto it = std::find_if(backKeys_.begin(), backKeys_.end(),
                           [&](const BackKeyEntry& e) { return e.handler == handler; });
    if (it == backKeys_.end())
        return;
    RefPtr<Node> keep = it->owner; // released after the list is consistent
    backKeys_.erase(it);
}

bool TouchDispatcher::dispatchBackKey() {
    // Walks from the newest to the oldest, passing over handlers that are switched off or whose
    // owner is not in the running scene.
    for (auto it = backKeys_.rbegin(); it != backKeys_.rend(); ++it) {
        if (!it->handler->isKeypadEnabled() || !eligible(it->owner.get()))
            continue;
        RefPtr<Node> keep = it->owner;
        // The callback may change the list and invalidate the iterator, so the method returns
        // right after it. One handler at most receives each key press.
        it->handler->keyBackClicked();
        return true;
    }
    return false;
}

} // namespace eng
