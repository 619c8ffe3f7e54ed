// The drawing backend behind the render view: clears, draws a frame's queue of quads (one call per run
// of the same texture and blend mode), presents, and reads pixels back for screenshots and tests.
// Kinds: an off-screen software device (tests, scripted play), a window, and a null device that only
// records what it was asked to draw. Software drawing is pixman's compositor unless SDL's software
// renderer is asked for (kept for comparison).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

namespace eng {

class RenderQueue;

// Which renderer draws: Default is SDL's accelerated renderer in a window and pixman elsewhere (off screen,
// or a window without a GPU renderer); Pixman and SdlSoftware force one software renderer.
enum class RendererKind : uint8_t { Default, Pixman, SdlSoftware };

// A picture uploaded to one device. Each device derives its own kind; others only pass the pointer back.
struct DeviceTexture {
    virtual ~DeviceTexture() = default;
};

class RenderDevice {
public:
    // Software rendering into an off-screen RGBA target; needs no video subsystem. Null on failure.
    static std::unique_ptr<RenderDevice> createHeadless(int width, int height,
                                                        RendererKind kind = RendererKind::Default);
    // A resizable window (see RendererKind). Null on failure.
    static std::unique_ptr<RenderDevice> createWindowed(int width, int height, const char* title,
                                                        RendererKind kind = RendererKind::Default);
    // Draws nothing: keeps the runs of the last submitted queue so tests can check the batching.
    static std::unique_ptr<RenderDevice> createNull(int width, int height);

    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    virtual Size getPixelSize() const = 0;
    virtual void beginFrame(const Color4B& clear) = 0;
    // Draws the queue's quads; designToPixels maps world points to pixels (y down).
    virtual void submit(const RenderQueue& queue, const AffineTransform& designToPixels) = 0;
    virtual void present() = 0;
    // The current picture, RGBA8888, top row first (empty when the device cannot read back).
    virtual std::vector<uint8_t> readPixels() = 0;
    // PNG of readPixels(); false (and one log line) on failure.
    bool saveScreenshot(const std::string& path);
    // Draw calls of the last submit (the null device counts the calls it would have made).
    int getLastDrawCalls() const { return drawCalls_; }
    // The host's window (an SDL_Window) for event polling; null for off-screen devices.
    virtual void* getNativeWindow() const { return nullptr; }

    // ---- textures (used by Texture2D) ----
    // Uploads straight-alpha RGBA pixels; the texture is the device's until destroyTexture. Null on failure.
    // The pixels stay valid and unchanged until then (they are the Texture2D's), so a device may read
    // them instead of keeping a copy of its own.
    virtual DeviceTexture* createTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void destroyTexture(DeviceTexture* texture) = 0;
    virtual void setTextureSmooth(DeviceTexture* texture, bool smooth) = 0;
    // Distinguishes devices over the process's life (a new device may reuse a freed address).
    uint64_t getSerial() const { return serial_; }

protected:
    RenderDevice();
    int drawCalls_ = 0;

private:
    uint64_t serial_;
};

} // namespace eng
