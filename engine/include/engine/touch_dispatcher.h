// Routes the host's touches (already in design points) to the registered touch handlers, and the back
// key to the newest keypad-enabled layer of the running scene.
//
// Single touch, as on the phone: while one finger is down, touches with another id are ignored.
// Handlers are tried by priority (lower first), equal priorities in registration order. A handler
// claims the touch by returning true from onTouchBegan; the moves and the end then go to the claimers
// only. A claimer that swallows keeps the touch from the handlers after it. A handler with an owner node
// only hears touches while that owner is running in the running scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref_ptr.h"

namespace eng {

class BackKeyHandler;
class Node;
class Touch;
class TouchDelegate;

class TouchDispatcher {
public:
    // The priority menus and modal popups use: below (before) ordinary layers at 0.
    static constexpr int kMenuPriority = -128;

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // The owner (may be null: always eligible) is retained while the handler is registered. Adding a
    // handler again updates its priority, swallowing and owner and keeps its place among equals.
    // A handler added during a dispatch first hears the next touch.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows, Node* owner);
    // Takes effect at once, also during a dispatch: the handler is not called again, and the end of a
    // touch it had claimed is dropped.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(TouchDelegate* delegate, int priority);
    bool hasDelegate(const TouchDelegate* delegate) const;
    size_t getDelegateCount() const;

    // While disabled every touch is dropped (and a touch in progress is cancelled).
    void setDispatchEvents(bool enabled);
    bool isDispatchEvents() const { return enabled_; }

    void dispatchBegan(int id, const Vec2& designPoint);
    void dispatchMoved(int id, const Vec2& designPoint);
    void dispatchEnded(int id, const Vec2& designPoint);
    void dispatchCancelled(int id, const Vec2& designPoint);
    // The touch in progress (null when no finger is down).
    Touch* getCurrentTouch() const { return touch_.get(); }

    // ---- hover ----
    // Where a desktop mouse rests or moves with no button down, for screens that tell what lies under the
    // pointer; a touch screen never sets it. A touch's begin, the pointer leaving the window and a reset
    // clear it (while a finger is down the pointer is the touch).
    void setHoverPoint(const Vec2& designPoint);
    void clearHoverPoint() { hovering_ = false; }
    bool hasHoverPoint() const { return hovering_; }
    Vec2 getHoverPoint() const { return hover_; }

    // ---- back key ----
    // Handlers register while running with the keypad enabled (Layer does it itself); the handler's
    // owner node is retained while it is registered.
    void addBackKeyHandler(BackKeyHandler* handler);
    void removeBackKeyHandler(BackKeyHandler* handler);
    // Calls keyBackClicked() of the most recently registered eligible handler; false when none took it.
    bool dispatchBackKey();

    // Drops every handler and the touch in progress (director reset).
    void reset();

private:
    struct Entry;
    struct BackKeyEntry;
    enum class Phase { Moved, Ended, Cancelled };

    void finishTouch(Phase phase, int id, const Vec2& designPoint);
    static bool eligible(const Node* owner);
    void sortEntries();

    std::vector<std::shared_ptr<Entry>> entries_;  // by priority, then registration order
    std::vector<std::shared_ptr<Entry>> claimers_; // claimers of the touch in progress, in call order
    std::vector<BackKeyEntry> backKeys_;           // oldest first
    RefPtr<Touch> touch_;
    uint64_t nextOrder_ = 0;
    bool enabled_ = true;
    bool hovering_ = false;
    Vec2 hover_;
};

} // namespace eng
