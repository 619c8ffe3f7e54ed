// The SDL_Renderer device: a window (accelerated when possible) or an off-screen software surface.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render_device.h"

namespace eng {

class SdlRenderDevice : public RenderDevice {
public:
    // SDL's software renderer on an RGBA surface. Null (and a log line) on failure.
    static std::unique_ptr<RenderDevice> createOffscreen(int width, int height);
    // A renderer for the window (which the device then owns); null, leaving the window alone, when SDL has
    // no renderer of that kind for it.
    static std::unique_ptr<RenderDevice> createForWindow(SDL_Window* window, bool accelerated);
    // Takes ownership of all three (window and surface may be null).
    SdlRenderDevice(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer);
    ~SdlRenderDevice() override;

    Size getPixelSize() const override;
    void beginFrame(const Color4B& clear) override;
    void submit(const RenderQueue& queue, const AffineTransform& designToPixels) override;
    void present() override;
    std::vector<uint8_t> readPixels() override;
    void* getNativeWindow() const override { return window_; }
    DeviceTexture* createTexture(int width, int height, const uint8_t* rgba) override;
    void destroyTexture(DeviceTexture* texture) override;
    void setTextureSmooth(DeviceTexture* texture, bool smooth) override;

private:
    void applyClip(int clip, const RenderQueue& queue, const AffineTransform& designToPixels);
    // Draws a run of opaque untextured quads as plain fills; false (nothing drawn) unless every quad is an
    // upright rectangle of the run's one colour.
    bool fillRects(const SDL_Vertex* vertices, uint32_t quads);

    SDL_Window* window_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    bool software_ = false;
    bool premultipliedSupported_ = false;
    SDL_BlendMode premultipliedMode_ = SDL_BLENDMODE_BLEND;
    // Reused every frame: the queue's quads as SDL vertices, and the shared 0,1,2,1,3,2,... index pattern.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_FRect> rects_;
};

} // namespace eng
