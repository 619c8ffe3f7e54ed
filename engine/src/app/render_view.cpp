// The rendering view: how the design area maps onto the host's frame for each resolution policy.
#include "engine/render_view.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_device.h"

namespace eng {

namespace {
// Deliberately never deleted at exit: the director may still point at it while statics go away.
RenderView* g_shared = nullptr;
} // namespace

RenderView* RenderView::instance() {
    return g_shared;
}

// Replaces the shared view: the old one is deleted first, so pointers to it held elsewhere become
// invalid.
RenderView* RenderView::create(const Size& framePixels) {
    destroyInstance();
    g_shared = new RenderView(framePixels);
    Director::instance().setView(g_shared);
    return g_shared;
}

void RenderView::destroyInstance() {
    RenderView* old = g_shared;
    // Cleared before the delete, so instance() already returns null while the destructor talks to
    // the director.
    g_shared = nullptr;
    delete old;
}

RenderView::RenderView(const Size& frame) {
    frameSize_ = frame;
    if (frame.width <= 0 || frame.height <= 0) {
        log("RenderView: frame %gx%g is not usable, using 960x640", frame.width, frame.height);
        frameSize_ = Size(960, 640);
    }
    // Until a design size is set, one design point is one pixel and the scale is 1 under each
    // policy.
    designSize_ = frameSize_;
    updateScale();
}

RenderView::~RenderView() {
    if (g_shared == this)
        g_shared = nullptr;
    // The director must not keep a pointer to a dead view; if it holds a different one, it only
    // refreshes from that.
    if (Director::instance().getView() == this)
        Director::instance().setView(nullptr);
    else
        Director::instance().updateFromView();
}

void RenderView::setRenderDevice(std::unique_ptr<RenderDevice> device) {
    device_ = std::move(device);
    Director::instance().updateFromView();
}

void RenderView::setFrameSize(const Size& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        log("RenderView::setFrameSize: %gx%g is not usable, kept %gx%g", pixels.width, pixels.height,
            frameSize_.width, frameSize_.height);
        return;
    }
    frameSize_ = pixels;
    updateScale();
    // The visible rectangle follows the frame's shape.
    if (Director::instance().getView() == this)
        Director::instance().updateFromView();
}

void RenderView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as a negated test so that NaN is refused too, which `width <= 0` would let through.
    if (!(width > 0) || !(height > 0)) {
        log("RenderView::setDesignResolutionSize: %gx%g is not usable, kept %gx%g", width, height,
            designSize_.width, designSize_.height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateScale();
    Director::instance().updateFromView();
}

// Relies on both sizes being positive, which the constructor and setters ensure. For a 1920x1080
// frame and a 960x640 design, sx is 2 and sy is 1.6875: ExactFit stretches by both, NoBorder takes
// 2 and crops the height, ShowAll takes 1.6875 and leaves bars at the sides.
void RenderView::updateScale() {
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
    case ResolutionPolicy::ExactFit:
        scaleX_ = sx;
        scaleY_ = sy;
        break;
    case ResolutionPolicy::NoBorder:
        scaleX_ = scaleY_ = std::max(sx, sy);
        break;
    case ResolutionPolicy::ShowAll:
        scaleX_ = scaleY_ = std::min(sx, sy);
        break;
    }
}

// The design area's bottom-left corner in pixels from the frame's bottom-left: negative when cropped
// (NoBorder), positive when bars show (ShowAll), 0 for ExactFit.
Vec2 RenderView::viewportOffset() const {
    // With that 1920x1080 frame, NoBorder gives y = (1080 - 1280) / 2 = -100, and ShowAll gives x
    // = (1920 - 1620) / 2 = 150.
    return {(frameSize_.width - designSize_.width * scaleX_) / 2,
            (frameSize_.height - designSize_.height * scaleY_) / 2};
}

Size RenderView::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder)
        return designSize_;
    // Only NoBorder crops: at scale 2, a 1080-pixel height shows 540 of the 640 design points, and
    // the visible origin is then (0, 50).
    return {std::min(designSize_.width, frameSize_.width / scaleX_),
            std::min(designSize_.height, frameSize_.height / scaleY_)};
}

Vec2 RenderView::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

// Pixels count down from the top while design points count up from the bottom, hence the flip by
// frame height. In the NoBorder example pixel y 0 becomes (1080 + 100) / 2 = 590, the top of the
// visible area.
Vec2 RenderView::screenToDesign(const Vec2& pixel) const {
    Vec2 offset = viewportOffset();
    return {(pixel.x - offset.x) / scaleX_, (frameSize_.height - pixel.y - offset.y) / scaleY_};
}

// Exact inverse of screenToDesign; change the two together, and designToPixels with them.
Vec2 RenderView::designToScreen(const Vec2& point) const {
    Vec2 offset = viewportOffset();
    return {point.x * scaleX_ + offset.x, frameSize_.height - (point.y * scaleY_ + offset.y)};
}

// The designToScreen mapping as a matrix: the negative d flips y, and ty is where design y 0
// lands, which is 1180 in the NoBorder example, 100 pixels below the frame.
AffineTransform RenderView::designToPixels() const {
    Vec2 offset = viewportOffset();
    AffineTransform t;
    t.a = scaleX_;
    t.d = -scaleY_;
    t.tx = offset.x;
    t.ty = frameSize_.height - offset.y;
    return t;
}

} // namespace eng
