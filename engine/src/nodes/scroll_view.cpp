// ScrollView: bounded offsets, dragging, and clipping the container to the view when drawn.
#include "engine/scroll_view.h"

#include <algorithm>

#include "engine/render_queue.h"
#include "engine/touch.h"

namespace eng {

// Shows part of a larger container through a fixed window and lets a finger drag it along one
// axis. Dragging and resizing go through setContentOffset, which clamps the container's position
// to the bounds and tells the delegate of a change. A new container, size or direction instead
// jumps to the start of the content through scrollToTop. Drawing is clipped to the view's
// rectangle.
ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createNode<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Layer::init())
        return false;
    setContentSize(viewSize);
    swallowsTouches_ = true;
    touchEnabled_ = true;
    setContainer(container ? container : Node::create());
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    setContentSize(size);
    // Setting the same offset again clamps it to the new bounds: with 1000 of content at -700,
    // growing the view from 300 to 400 moves it to -600.
    setContentOffset(getContentOffset());
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_)
        return;
    if (container_)
        removeChild(container_, true);
    container_ = container;
    // The container's position is then its lower left corner, which the offset bounds rely on.
    container_->ignoreAnchorPointForPosition(true);
    addChild(container_);
    scrollToTop();
}

void ScrollView::setContainerSize(const Size& size) {
    container_->setContentSize(size);
    scrollToTop();
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    scrollToTop();
}

Vec2 ScrollView::minContainerOffset() const {
    const Size& content = container_->getContentSize();
    // A view 300 high over 1000 of content gives -700; over 200 of content it gives 100, which
    // puts the short content's top at the view's top.
    if (direction_ == Direction::Vertical)
        return {0, size_.height - content.height * container_->getScaleY()};
    return {std::min(0.0f, size_.width - content.width * container_->getScaleX()), 0};
}

Vec2 ScrollView::maxContainerOffset() const {
    // Tall content stops with its bottom at the view's bottom, offset 0. For short content this
    // equals the minimum, say 100, so it stays pinned to the top; the lower bound thus never
    // exceeds the upper, as std::clamp requires.
    if (direction_ == Direction::Vertical)
        return {0, std::max(0.0f, minContainerOffset().y)};
    return {0, 0};
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

void ScrollView::setContentOffset(const Vec2& offset) {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 clamped(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
    // An offset already at its bound moves nothing, and the delegate isn't called.
    if (clamped == container_->getPosition())
        return;
    container_->setPosition(clamped);
    didScroll();
}

void ScrollView::scrollToTop() {
    // setDirection may come before there is a container.
    if (!container_)
        return;
    // Vertical: the minimum offset is the content's top at the view's top; horizontal: the left edge.
    Vec2 start = direction_ == Direction::Vertical ? minContainerOffset() : maxContainerOffset();
    container_->setPosition(start);
    didScroll();
}

void ScrollView::didScroll() {
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

bool ScrollView::touchInView(const Touch* touch) const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return Rect(0, 0, size_.width, size_.height).containsPoint(convertTouchToNodeSpace(touch));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!touchInView(touch))
        return false; // one touch at a time: a new one replaces any lost one
    tracking_ = true;
    dragging_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!tracking_)
        return;
    if (!dragging_) {
        Vec2 moved = touch->getLocation() - touch->getStartLocation();
        float along = direction_ == Direction::Vertical ? moved.y : moved.x;
        // Movement across the scroll direction doesn't count, and below the threshold the content
        // stays still.
        if (std::abs(along) < kDragThreshold)
            return;
        dragging_ = true;
        // The first drag step covers the whole way from where the finger went down.
        Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getStartLocation());
        setContentOffset(getContentOffset() + delta);
        return;
    }
    // Both points are converted to node space before subtracting, so the content keeps up with the
    // finger in a scaled view.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    setContentOffset(getContentOffset() + delta);
}

void ScrollView::onTouchEnded(Touch* touch) {
    // The end position is applied as a last drag step before tracking stops.
    onTouchMoved(touch);
    tracking_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch) {
    tracking_ = false;
}

void ScrollView::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (!visible_)
        return;
    AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    // The clip is set in world coordinates and must be popped after the children are drawn, or it
    // would also cut what is drawn later.
    queue.pushClip(toWorld.applyToRect(Rect(0, 0, size_.width, size_.height)));
    Layer::visit(queue, parentToWorld);
    queue.popClip();
}

} // namespace eng
