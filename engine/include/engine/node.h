// The scene-graph node: a transform (position, anchor, size, scale, clockwise rotation), children ordered
// by z (stable among equals), a tag, visibility, opacity and colour that cascade to children, enter/exit
// notifications, and the node's running actions and scheduled callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/handler.h"
#include "engine/ref.h"
#include "engine/ref_ptr.h"
#include "engine/ref_vector.h"

namespace eng {

class Action;
class RenderQueue;
class Scene;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // Cleanup stops the child's actions and callbacks; a child moved elsewhere is removed without cleanup.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Children sorted by z, insertion order among equal z.
    const RefVector<Node>& getChildren() const;
    size_t getChildrenCount() const { return children_.size() - vacated_; }
    // Room for `count` children, so adding them later (in a frame that should allocate nothing) does not
    // grow the list.
    void reserveChildren(size_t count) { children_.reserve(count); }
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return parent_; }
    virtual void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return zOrder_; }
    void setZOrder(int zOrder);
    // The scene this node belongs to (walks up), or null.
    Scene* getScene() const;

    // ---- properties ----
    void setPosition(const Vec2& position) {
        position_ = position;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // Anchor in unit coordinates of the content size; (0,0) bottom-left, (0.5,0.5) centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    // When ignored (scenes, layers) the node is placed by its bottom-left corner whatever its anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return size_; }
    void setScale(float scale);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Any object the game wants to hang on a node; kept (retained) by the node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_.get(); }

    // Opacity and colour: the displayed values multiply down the tree when cascading is on (the default).
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on);
    void setCascadeColorEnabled(bool on);

    // ---- transforms ----
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // ---- life cycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and callbacks of this node and its children.
    virtual void cleanup();
    // Leaving the running tree, always in this order: onExitTransitionDidStart, onExit, then cleanup when
    // asked. Removing a running child and the director's scene switches go through here.
    void exitRunning(bool cleanup);
    bool isRunning() const { return running_; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // ---- scheduled callbacks ----
    // interval 0 = every frame; repeat counts extra runs after the first (kRepeatForever by default).
    void schedule(UpdateHandler handler, float interval = 0, unsigned repeat = 0xFFFFFFFFu, float delay = 0);
    template <typename T> void schedule(void (T::*method)(float), float interval = 0) {
        schedule(handler(method), interval);
    }
    template <typename T> void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(handler(method), 0, 0, delay);
    }
    void unschedule(UpdateHandler handler);
    template <typename T> void unschedule(void (T::*method)(float)) { unschedule(handler(method)); }
    void unscheduleAllSelectors();
    // The node's update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Pauses/resumes this node's callbacks and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- drawing ----
    // Walks the subtree in z order (negative z before the node, others after) and queues its quads.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld);
    // Queues this node's own quads; `toWorld` maps content space to world (design) space.
    virtual void draw(RenderQueue& queue, const AffineTransform& toWorld) {}

    std::string describe() const;

public:
    // Public so createNode<T>() can build any kind; use create() functions, never delete.
    Node();

protected:
    ~Node() override;

    // Called when a property of the node's own appearance changed (subclasses refresh cached quads).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Closes the holes removals left and sorts by z when needed; children_ is whole and in order after.
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int zOrder);
    void vacateChild(Node* child);
    void closeVacatedChildren() const;

    // What a frame's visit reads and a move writes comes first, together in the node's first two cache
    // lines (a sprite's own drawing data follows the node's): thousands of sprites are walked every frame.
    Node* parent_ = nullptr;
    // A removed child leaves a null in its place (found through its slot_, so removing is not a search
    // and an erase); the holes are closed in one pass before the children are walked or handed out.
    mutable RefVector<Node> children_;
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    mutable bool childrenDirty_ = false;
    uint8_t displayedOpacity_ = 255;
    Color3B displayedColor_{255, 255, 255};

    bool running_ = false;
    uint8_t opacity_ = 255;
    Color3B color_{255, 255, 255};
    bool cascadeOpacity_ = true, cascadeColor_ = true;
    bool everScheduled_ = false; // skip the scheduler for nodes that never used it
    bool everRanActions_ = false;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    mutable uint32_t vacated_ = 0;
    mutable uint32_t slot_ = 0; // this node's place in its parent's children_
    uint64_t arrival_ = 0;      // insertion order, to keep equal z stable
    std::string name_;
    RefPtr<Ref> userObject_;

    // The action manager that runs this node's actions keeps its record of them here, so finding it is
    // no lookup (a second manager running actions on the node finds its own through its index).
    friend class ActionManager;
    const void* actionsOwner_ = nullptr;
    void* actionsRecord_ = nullptr;
};

// Creates a T through its default constructor and init(); null when init fails.
template <typename T, typename... Args> T* createNode(Args&&... args) {
    T* node = new T();
    if (!node->init(std::forward<Args>(args)...)) {
        node->release();
        return nullptr;
    }
    return autoreleased(node);
}

} // namespace eng
