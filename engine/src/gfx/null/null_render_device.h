// The device that draws nothing: it keeps the last submitted runs so tests can check the batching.
#pragma once

#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng {

// Each submit() replaces the kept runs, so a test sees only the latest queue, while the
// presented-frame count and live-texture count carry on over the device's life.
class NullRenderDevice : public RenderDevice {
public:
    NullRenderDevice(int width, int height) : width_(width), height_(height) {}
    // submit() asks textures for a handle tied to this device's address, so they are told before
    // that address goes away.
    ~NullRenderDevice() override { Texture2D::forgetDevice(this); }

    Size getPixelSize() const override {
        return Size(static_cast<float>(width_), static_cast<float>(height_));
    }
    void beginFrame(const Color4B& clear) override { clear_ = clear; }
    void submit(const RenderQueue& queue, const AffineTransform& designToPixels) override;
    void present() override { ++presented_; }
    // Nothing is drawn, so the result is empty whatever the size.
    std::vector<uint8_t> readPixels() override { return {}; }
    DeviceTexture* createTexture(int width, int height, const uint8_t* rgba) override;
    void destroyTexture(DeviceTexture* texture) override;
    void setTextureSmooth(DeviceTexture* texture, bool smooth) override {}

    const std::vector<RenderQueue::Run>& getLastRuns() const { return runs_; }
    int getPresentedFrames() const { return presented_; }
    int liveTextures() const { return liveTextures_; }

private:
    int width_, height_;
    Color4B clear_;
    std::vector<RenderQueue::Run> runs_;
    int presented_ = 0;
    // Raised by createTexture(), lowered by destroyTexture() for non-null textures.
    int liveTextures_ = 0;
};

} // namespace eng
