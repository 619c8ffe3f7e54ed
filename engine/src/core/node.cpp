// Node: the tree, its transforms, cascading appearance and the bridge to the director's scheduler and
// action manager.
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numbers>
#include <typeinfo>

#include "engine/action_manager.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/touch.h"

namespace eng {

namespace {
// Nodes form a tree in which the parent holds references to its children and each child keeps a
// raw pointer back. Removing a child only nulls its slot; the holes are closed and the list is
// sorted by z-order and then arrival when getChildren or visit next needs it. Entering and leaving
// the running state passes down the tree and resumes or pauses each node's callbacks and actions.
// Displayed opacity and colour are pushed down on every change, while transforms are cached per
// node and multiplied along the parent chain on demand.
uint64_t nextArrival = 0;
}

Node::Node() = default;

Node::~Node() {
    // Anything still scheduled or running must not call back into a dead node.
    if (everScheduled_)
        Context::instance().getScheduler().unscheduleAllForTarget(this);
    if (everRanActions_)
        Context::instance().getActionManager().removeAllActionsFromTarget(this);
    // A child that someone else still holds outlives this node, so its raw parent pointer must be
    // cleared. Slots vacated by removeChild are null until the list is compacted.
    for (Node* child : children_) {
        if (child)
            child->parent_ = nullptr;
    }
}

Node* Node::create() {
    return createNode<Node>();
}

// ---- tree ----

void Node::addChild(Node* child) {
    // The child keeps its own z-order here, and its own tag in the next overload. A null child
    // passes through with defaults, so the three-argument form is the one that logs it.
    addChild(child, child ? child->zOrder_ : 0);
}
void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // Adding an ancestor would close a loop in the parent chain, and walks up parent_ such as
    // getScene or nodeToWorldTransform would never end.
    for (Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("Node::addChild: adding an ancestor as a child ignored");
            return;
        }
    }
    // The old parent may hold the last reference, and removeChild below gives that up before
    // insertChild takes a new one.
    RefPtr<Node> keep(child);
    // Moving a node passes cleanup as false: its actions and callbacks are only paused by the
    // exit, and continue when it enters under the new parent.
    if (child->parent_)
        child->parent_->removeChild(child, false);
    child->tag_ = tag;
    insertChild(child, zOrder);
    // Under a running parent the child enters at once, and since it has no transition to wait for,
    // the second step follows directly.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Links the child at the end of the list and records its index in slot_, which must be read from
// the size before the push. The displayed opacity and colour are then recomputed, because they
// depend on the new parent.
void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // The counter is shared by all nodes and only grows, so children of equal z-order sort in the
    // order they were added.
    child->arrival_ = nextArrival++;
    child->parent_ = this;
    child->slot_ = static_cast<uint32_t>(children_.size());
    children_.pushBack(child);
    childrenDirty_ = true;
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B{255, 255, 255});
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    // Keeps the child alive through its exit callbacks and until the slot is vacated, even if the
    // list held the last reference.
    RefPtr<Node> keep(child);
    if (running_)
        child->exitRunning(cleanup);
    else if (cleanup)
        child->cleanup();
    if (child->parent_ != this) // its exit removed or moved it already
        return;
    child->parent_ = nullptr;
    vacateChild(child);
}

// Empties the child's slot without shifting the others, so walks by index over the list stay valid
// and removal usually needs no search.
void Node::vacateChild(Node* child) {
    auto& raw = children_.raw();
    size_t slot = child->slot_;
    // The remembered slot is checked before use; if it does not hold this child, a linear search
    // finds the real one.
    if (slot >= raw.size() || raw[slot] != child) {
        auto it = std::find(raw.begin(), raw.end(), child);
        if (it == raw.end())
            return;
        slot = static_cast<size_t>(it - raw.begin());
    }
    children_.vacate(slot);
    // Compaction starts once half the slots are empty: with ten children the fifth removal
    // triggers it, and with a single child the first does (1 * 2 >= 1).
    ++vacated_;
    // Holes are closed before the next walk; this bounds them when nothing walks the tree (undrawn frames).
    if (vacated_ * 2 >= raw.size())
        closeVacatedChildren();
}

void Node::closeVacatedChildren() const {
    if (vacated_ == 0)
        return;
    // Each node that moves gets its new index, which keeps slot_ usable for the next vacateChild.
    children_.removeVacated([](Node* moved, size_t slot) { moved->slot_ = static_cast<uint32_t>(slot); });
    vacated_ = 0;
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    RefVector<Node> old;
    // The list is taken away first, so exit callbacks already see a node without children, and
    // whatever they add goes into the new list. The old references are released when the local
    // goes out of scope.
    old.swap(children_);
    vacated_ = 0;
    for (Node* child : old) {
        if (!child)
            continue;
        if (running_)
            child->exitRunning(cleanup);
        else if (cleanup)
            child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

// The returned list has no null slots and is in drawing order; asking for it may reorder the
// storage even though the method is const.
const RefVector<Node>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    // Holes must go first, as the comparison below dereferences every pointer.
    closeVacatedChildren();
    if (!childrenDirty_)
        return;
    auto& raw = children_.raw();
    std::sort(raw.begin(), raw.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    // Sorting moved the nodes, so their remembered slots are rewritten.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i]->slot_ = static_cast<uint32_t>(i);
    childrenDirty_ = false;
}

// Searches the list as it is stored, without sorting it. When several children share a tag, which
// one is found can therefore change after a sort.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child && child->tag_ == tag)
            return child;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this)
        return;
    child->zOrder_ = zOrder;
    // A fresh arrival number puts the child last among those of equal z-order, even when its
    // z-order did not change.
    child->arrival_ = nextArrival++;
    childrenDirty_ = true;
}

void Node::setZOrder(int zOrder) {
    // An attached node goes through its parent, which has to mark its list for sorting.
    if (parent_) {
        parent_->reorderChild(this, zOrder);
    } else {
        zOrder_ = zOrder;
    }
}

// Climbs to the root and returns null when that root is not a Scene, as for a detached subtree.
Scene* Node::getScene() const {
    const Node* top = this;
    while (top->parent_)
        top = top->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// ---- properties ----

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}
void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}
void Node::setContentSize(const Size& size) {
    size_ = size;
    transformDirty_ = true;
}
void Node::setScale(float scale) {
    setScale(scale, scale);
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}
void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}
void Node::setUserObject(Ref* object) {
    userObject_ = object;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // 255 is the neutral factor, used without a parent or when the parent does not cascade.
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->cascadeOpacity_)
        parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer arithmetic rounds down: opacity 128 under a parent shown at 128 gives 128 * 128 /
    // 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // With cascading off the children receive 255, so they show their own opacity whatever this
    // node's is.
    uint8_t down = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (Node* child : children_) {
        if (child)
            child->updateDisplayedOpacity(down);
    }
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor{255, 255, 255};
    if (parent_ && parent_->cascadeColor_)
        parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // Each channel is scaled like opacity: 200 under a parent channel of 100 gives 20000 / 255 =
    // 78.
    displayedColor_ = {static_cast<uint8_t>(color_.r * parent.r / 255),
                       static_cast<uint8_t>(color_.g * parent.g / 255),
                       static_cast<uint8_t>(color_.b * parent.b / 255)};
    Color3B down = cascadeColor_ ? displayedColor_ : Color3B{255, 255, 255};
    for (Node* child : children_) {
        if (child)
            child->updateDisplayedColor(down);
    }
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Setting the unchanged value again pushes the new cascade choice through the whole subtree.
    setOpacity(opacity_);
}
void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    setColor(color_);
}

// ---- transforms ----

AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_)
        return transform_;
    // Scale about the anchor, turn clockwise, then place the anchor at the position (or, when the anchor
    // is ignored, the bottom-left corner at the position).
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(radians), sn = std::sin(radians);
    }
    AffineTransform t;
    // With y pointing up this turns clockwise: at 90 degrees and scale 1, a = 0 and b = -1, so the
    // point (1, 0) goes to (0, -1).
    t.a = scaleX_ * cs;
    t.b = -scaleX_ * sn;
    t.c = scaleY_ * sn;
    t.d = scaleY_ * cs;
    Vec2 ap = getAnchorPointInPoints();
    Vec2 placed = ignoreAnchor_ ? position_ + ap : position_;
    // The offset is solved so that the anchor lands on the placed point. For an anchor at (50,
    // 25), position (200, 100), scale 2 and no rotation, tx = 200 - 100 = 100 and ty = 100 - 50 =
    // 50.
    t.tx = placed.x - (t.a * ap.x + t.c * ap.y);
    t.ty = placed.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The node's own transform applies first, then each ancestor's outward to the root; the order
    // matters because these products do not commute.
    for (const Node* p = parent_; p; p = p->parent_)
        t = t.then(p->nodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// The box is in the parent's space and covers only this node's content size, not its children.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

// ---- life cycle ----

namespace {
// Calls `step` on each child of a snapshot that is still attached when its turn comes: a call may add,
// remove or move children.
void forEachAttachedChild(Node* parent, void (Node::*step)()) {
    if (parent->getChildrenCount() == 0)
        return;
    // The copy holds references, so a child removed by an earlier call stays alive until the walk
    // ends.
    RefVector<Node> snapshot = parent->getChildren();
    for (Node* child : snapshot) {
        if (child->getParent() == parent)
            (child->*step)();
    }
}
} // namespace

void Node::onEnter() {
    // Set before the walk, so a child added by one of the callbacks is entered by addChild itself;
    // it is not in the snapshot being walked.
    running_ = true;
    forEachAttachedChild(this, &Node::onEnter);
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    forEachAttachedChild(this, &Node::onEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
    forEachAttachedChild(this, &Node::onExitTransitionDidStart);
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added meanwhile is not entered under a node
    // that is leaving.
    running_ = false;
    forEachAttachedChild(this, &Node::onExit);
}

// Drops the actions and callbacks of the whole subtree for good, where onExit merely pauses them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    if (children_.empty())
        return;
    RefVector<Node> snapshot = getChildren();
    for (Node* child : snapshot)
        child->cleanup();
}

void Node::exitRunning(bool cleanup) {
    onExitTransitionDidStart();
    onExit();
    if (cleanup)
        this->cleanup();
}

// ---- drawing ----

namespace {
// A frame walks thousands of sprites and waits on their memory more than on its arithmetic: the nodes a few
// places ahead are fetched while this one is drawn (a node and a sprite's drawing data span five lines).
constexpr size_t kFetchAhead = 4;
// Near the end of the list there is nothing far enough ahead, and a vacated slot is skipped. Five
// steps of 64 bytes cover the first 320 bytes of the node.
inline void fetchAhead(const RefVector<Node>& children, size_t i) {
    if (i + kFetchAhead >= children.size())
        return;
    if (const Node* next = children.raw()[i + kFetchAhead]) {
        const char* at = reinterpret_cast<const char*>(next);
        for (int line = 0; line < 5; ++line)
            __builtin_prefetch(at + line * 64);
    }
}
} // namespace

// Draws children with negative z-order first, then the node itself, then the rest: with children
// at -1, 0 and 3 the order is -1, self, 0, 3. An invisible node hides its whole subtree.
void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (!visible_)
        return;
    AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    auto& raw = children_.raw();
    if (raw.empty()) { // a leaf (most sprites): nothing to sort or walk
        draw(queue, toWorld);
        return;
    }
    // The first loop stops at the first child with z-order 0 or more, which is right only on a
    // sorted list. Sorting works in place, so the reference raw stays valid.
    sortChildrenIfNeeded();
    size_t i = 0;
    // A visit does not change the tree; should one remove a child anyway, its hole is passed over.
    for (; i < raw.size() && (!raw[i] || raw[i]->zOrder_ < 0); ++i) {
        fetchAhead(children_, i);
        if (raw[i])
            raw[i]->visit(queue, toWorld);
    }
    draw(queue, toWorld);
    for (; i < raw.size(); ++i) {
        fetchAhead(children_, i);
        if (raw[i])
            raw[i]->visit(queue, toWorld);
    }
}

std::string Node::describe() const {
    char buf[160];
    // Output beyond the buffer is cut off, not overrun. The type name is that of the actual
    // derived class, in the form the compiler gives it.
    std::snprintf(buf, sizeof buf, "<%s tag=%d pos=(%g,%g) size=(%g,%g) children=%zu>", typeid(*this).name(),
                  tag_, position_.x, position_.y, size_.width, size_.height, getChildrenCount());
    return buf;
}

} // namespace eng
