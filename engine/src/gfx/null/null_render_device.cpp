// The recording device used by unit tests.
#include "gfx/null/null_render_device.h"

#include "engine/texture.h"

namespace eng {

std::unique_ptr<RenderDevice> RenderDevice::createNull(int width, int height) {
    return std::make_unique<NullRenderDevice>(width, height);
}

void NullRenderDevice::submit(const RenderQueue& queue, const AffineTransform&) {
    runs_ = queue.getRuns();
    drawCalls_ = 0;
    for (const auto& run : runs_) {
        if (run.texture)
            run.texture->handleFor(this);
        ++drawCalls_;
    }
}

namespace {
// A texture here only has to be unique and non-null; its size is enough.
struct NullTexture : DeviceTexture {
    NullTexture(int w, int h) : width(w), height(h) {}
    int width, height;
};
} // namespace

DeviceTexture* NullRenderDevice::createTexture(int width, int height, const uint8_t*) {
    ++liveTextures_;
    return new NullTexture(width, height);
}

void NullRenderDevice::destroyTexture(DeviceTexture* texture) {
    if (!texture)
        return;
    --liveTextures_;
    delete texture;
}

} // namespace eng
