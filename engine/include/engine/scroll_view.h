// A scroll view: a container node seen through a view rectangle (the scroll view's own content size),
// clipped to it when drawn, and moved by dragging. The content offset is the container's position in
// the view; it stays within bounds so the content never leaves a gap at an edge.
#pragma once

#include "engine/layer.h"

namespace eng {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
};

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical };

    // A null container gets an empty node. Scrolls vertically unless told otherwise.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init(const Size& viewSize, Node* container);
    using Layer::init;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return size_; }
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    // The size of what scrolls (the container's content size); the view goes back to the top (left).
    void setContainerSize(const Size& size);
    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    // Clamped to [minContainerOffset, maxContainerOffset] on the scrolling axis; the other axis stays 0.
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    // Vertical: the content's top at the view's top is the minimum (a content shorter than the view stays
    // there); its bottom at the view's bottom is the maximum. Horizontal: left edge at 0 down to the
    // right edge at the view's right.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Vertical views start showing the top of the content.
    void scrollToTop();

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    // True once the current (or last) touch moved far enough to be a drag rather than a tap.
    bool isDragging() const { return dragging_; }
    static constexpr float kDragThreshold = 8;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld) override;

    ScrollView() = default;

protected:
    // After the offset changed (subclasses lay out what became visible).
    virtual void didScroll();
    // True when the touch is on the view and everything up the tree is visible.
    bool touchInView(const Touch* touch) const;

    Node* container_ = nullptr; // a child
    Direction direction_ = Direction::Vertical;
    ScrollViewDelegate* delegate_ = nullptr;
    bool tracking_ = false;
    bool dragging_ = false;
};

} // namespace eng
