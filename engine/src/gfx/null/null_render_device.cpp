// The recording device used by unit tests.
#include "gfx/null/null_render_device.h"

#include "engine/texture.h"

namespace eng {

std::unique_ptr<RenderDevice> RenderDevice::createNull(int width, int height) {
    return std::make_unique<NullRenderDevice>(width, height);
}

void NullRenderDevice::submit(const RenderQueue& queue, const AffineTransform&) {
    runs_ = queue.runs();
    drawCalls_ = 0;
    for (const auto& run : runs_) {
        if (run.texture)
            run.texture->handleFor(this);
        ++drawCalls_;
    }
}

// A handle only has to be unique and non-null; the texture's size is enough.
void* NullRenderDevice::createTexture(int width, int height, const uint8_t*) {
    ++liveTextures_;
    return new int[2]{width, height};
}

void NullRenderDevice::destroyTexture(void* handle) {
    if (!handle)
        return;
    --liveTextures_;
    delete[] static_cast<int*>(handle);
}

} // namespace eng
