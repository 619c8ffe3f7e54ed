// What every device shares: its serial, the textures it must let go of when it goes away, and PNG
// screenshots of its read-back pixels. Also the choice of backend for off-screen and window devices.
#include "engine/render_device.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "engine/log.h"
#include "engine/texture.h"
#include "gfx/pixman/pixman_render_device.h"
#include "gfx/sdl/sdl_render_device.h"

namespace eng {
namespace {
// Starts at 1, so the first device gets serial 1.
std::atomic<uint64_t> g_nextSerial{1};
}

// The increment is atomic, so devices made on different threads still get different serials.
RenderDevice::RenderDevice() : serial_(g_nextSerial++) {}

// The size is checked before either backend sees it. Every kind other than SdlSoftware, Default
// included, gets the pixman device.
std::unique_ptr<RenderDevice> RenderDevice::createHeadless(int width, int height, RendererKind kind) {
    if (width <= 0 || height <= 0) {
        log("render: off-screen surface %dx%d is not a usable size", width, height);
        return nullptr;
    }
    if (kind == RendererKind::SdlSoftware)
        return SdlRenderDevice::createOffscreen(width, height);
    // The null window makes the device draw off screen.
    auto device = std::make_unique<PixmanRenderDevice>(width, height, nullptr);
    if (!device->valid())
        return nullptr;
    return device;
}

// The video subsystem is reference counted, so the init here needs one matching quit. Until a
// device exists the failure paths do it; afterwards it goes with the window, which the device
// owns.
std::unique_ptr<RenderDevice> RenderDevice::createWindowed(int width, int height, const char* title,
                                                           RendererKind kind) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("render: no video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log("render: window %dx%d could not be opened: %s", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<RenderDevice> device;
    if (kind == RendererKind::Default)
        device = SdlRenderDevice::createForWindow(window, true);
    else if (kind == RendererKind::SdlSoftware)
        device = SdlRenderDevice::createForWindow(window, false);
    // A failed createForWindow leaves the window open, so the same window can still be handed to
    // pixman below.
    if (device)
        return device;
    // No GPU renderer (or pixman asked for): pixman composites and the window surface shows the result.
    int w = 0, h = 0;
    // On a high-DPI display the window can have more pixels than the width and height asked for,
    // and the compositor must be sized in real pixels.
    SDL_GetWindowSizeInPixels(window, &w, &h);
    auto composited = std::make_unique<PixmanRenderDevice>(w, h, window);
    if (!composited->valid())
        return nullptr; // the device closed the window
    return composited;
}

RenderDevice::~RenderDevice() = default;

namespace {

// The PNG encoder's output straight to a file, every write checked: the encoder itself goes on past a
// failed write, and a buffered file would only fail on closing, unseen.
struct PngFile {
    int fd = -1;
    // The first errno met, 0 while all is well. Once set, writePng writes nothing more.
    int error = 0;
};

// Loops because write may take only part of the bytes: for 1000 items of size 1, a write of 600 is
// followed by one of 400, and 1000 is returned. After an error it returns just the whole items
// that got out.
size_t writePng(SDL_RWops* rw, const void* bytes, size_t size, size_t count) {
    auto* file = static_cast<PngFile*>(rw->hidden.unknown.data1);
    const size_t total = size * count;
    size_t done = 0;
    while (done < total && file->error == 0) {
        const ssize_t n = ::write(file->fd, static_cast<const char*>(bytes) + done, total - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is recorded as EIO; otherwise the loop would
        // never end.
        if (n <= 0)
            file->error = n < 0 ? errno : EIO;
        else
            done += static_cast<size_t>(n);
    }
    // Size 0 is answered apart to avoid dividing by zero.
    return size == 0 ? 0 : done / size;
}

} // namespace

bool RenderDevice::saveScreenshot(const std::string& path) {
    Size size = getPixelSize();
    std::vector<uint8_t> rgba = readPixels();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    // A 640x480 picture must give 1228800 bytes. The test for zero sizes is still needed, since an
    // empty buffer matches a 0x0 device.
    if (rgba.size() != static_cast<size_t>(w) * h * 4 || w <= 0 || h <= 0) {
        log("render: screenshot \"%s\": the device has no pixels to read", printable(path, 4096).c_str());
        return false;
    }
    // The surface borrows the bytes of rgba, which must stay alive and unresized until the surface
    // is freed.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("render: screenshot \"%s\": %s", printable(path, 4096).c_str(),
            printable(SDL_GetError(), 4096).c_str());
        return false;
    }
    PngFile file;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Kept at once, because later calls may overwrite errno.
    const int openError = file.fd < 0 ? errno : 0;
    SDL_RWops* rw = file.fd >= 0 ? SDL_AllocRW() : nullptr;
    bool encoded = false;
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &file;
        // The stream reports no size and cannot seek or read; it can only be written forward.
        rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
        rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = writePng;
        // Frees only the stream. The descriptor stays open so that its own close can be checked
        // below.
        rw->close = [](SDL_RWops* self) {
            SDL_FreeRW(self);
            return 0;
        };
        // The last argument makes the encoder close the stream, so rw must not be used as a stream
        // afterwards.
        encoded = IMG_SavePNG_RW(surface, rw, 1) == 0;
    }
    SDL_FreeSurface(surface);
    // A close can report a write that failed late; an earlier error is kept in preference.
    if (file.fd >= 0 && ::close(file.fd) != 0 && file.error == 0)
        file.error = errno;
    // File errors are tested before the encoder's result, which may claim success after a failed
    // write.
    if (openError != 0 || file.error != 0) {
        log("render: screenshot \"%s\" could not be written: %s", printable(path, 4096).c_str(),
            std::strerror(openError != 0 ? openError : file.error));
        return false;
    }
    if (!encoded) {
        // Without a stream the encoder never ran, so the reason is SDL's.
        log("render: screenshot \"%s\" could not be written: %s", printable(path, 4096).c_str(),
            printable(rw ? IMG_GetError() : SDL_GetError(), 4096).c_str());
        return false;
    }
    return true;
}

} // namespace eng
