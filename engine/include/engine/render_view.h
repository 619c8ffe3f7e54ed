// The rendering view: the host's drawing surface (frame size in pixels), the design resolution with its
// policy, and the mapping between screen pixels and design points.
#pragma once

#include <memory>

#include "engine/geometry.h"

namespace eng {

class RenderDevice;

enum class ResolutionPolicy {
    ExactFit, // stretch: each axis by its own factor; the design area fills the screen, aspect not kept
    NoBorder, // fill and crop: both axes by the larger factor; the overflow on one axis is cut, centred
    ShowAll,  // both axes by the smaller factor; bars where it does not fit
};

class RenderView {
public:
    // The process's view; created by the host platform when the surface is ready, null before.
    static RenderView* instance();
    // Makes the process's view (replacing and deleting an earlier one) and gives it to the director.
    static RenderView* create(const Size& framePixels);
    // Deletes the process's view (the director is left without one): host shutdown and tests.
    static void destroyInstance();

    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The part of the design area that is on screen, and its bottom-left corner in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Screen pixel (origin top-left, y down) to design point (origin bottom-left, y up), and back.
    Vec2 screenToDesign(const Vec2& pixel) const;
    Vec2 designToScreen(const Vec2& point) const;
    // Design points to pixels (y flipped): what the render device applies to queued quads.
    AffineTransform designToPixels() const;

    void setRenderDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice* getRenderDevice() const { return device_.get(); }

    ~RenderView();

private:
    explicit RenderView(const Size& frame);
    void updateScale();
    Vec2 viewportOffset() const;

    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
    std::unique_ptr<RenderDevice> device_;
};

} // namespace eng
