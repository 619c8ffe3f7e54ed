// What every device shares: its serial, the textures it must let go of when it goes away, and PNG
// screenshots of its read-back pixels.
#include "engine/render_device.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstddef>

#include "engine/log.h"
#include "engine/texture.h"

namespace eng {
namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

RenderDevice::RenderDevice() : serial_(g_nextSerial++) {}

RenderDevice::~RenderDevice() = default;

bool RenderDevice::saveScreenshot(const std::string& path) {
    Size size = getPixelSize();
    std::vector<uint8_t> rgba = readPixels();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (rgba.size() != static_cast<size_t>(w) * h * 4 || w <= 0 || h <= 0) {
        log("render: screenshot \"%s\": the device has no pixels to read", path.c_str());
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("render: screenshot \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        log("render: screenshot \"%s\" could not be written: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace eng
