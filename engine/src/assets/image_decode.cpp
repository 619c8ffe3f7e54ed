// Picture bytes to straight-alpha RGBA8888: PNG and JPG (after their header walk) through SDL_image, PVR
// through the PVR reader.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "assets/picture_header.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

#if __has_include("engine/pvr.h")
#include "engine/pvr.h"
#define TD_HAVE_PVR 1
#endif

namespace eng {
namespace {

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i])
            return false;
    }
    return true;
}

bool decodeWithSdlImage(const std::string& name, const std::vector<uint8_t>& data, int& width, int& height,
                        std::vector<uint8_t>& rgba) {
    // The header walk refuses lying chunks and oversized pictures before any decoder runs, and only the
    // two formats the game uses reach SDL_image (its other loaders are not for outside bytes).
    const std::optional<PictureHeader> header = readPictureHeader(data, name);
    if (!header)
        return false;
    // The format's own loader: IMG_Load_RW (with or without a type) would still sniff the bytes and may
    // pick another loader.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_Surface* loaded = nullptr;
    if (rw) {
        loaded = header->kind == PictureHeader::Kind::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        SDL_RWclose(rw);
    }
    if (!loaded) {
        log("texture: picture \"%s\" could not be decoded: %s", printable(name).c_str(),
            printable(IMG_GetError()).c_str());
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        log("texture: picture \"%s\" could not be converted to RGBA: %s", printable(name).c_str(),
            SDL_GetError());
        return false;
    }
    // The size is checked before a row is copied: an empty picture has no first row to index.
    if (converted->w != header->width || converted->h != header->height) {
        log("texture: picture \"%s\" decoded to %dx%d, not the %dx%d its header gives",
            printable(name).c_str(), converted->w, converted->h, header->width, header->height);
        SDL_FreeSurface(converted);
        return false;
    }
    width = converted->w;
    height = converted->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(converted);
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<size_t>(y) * width * 4,
                    static_cast<const uint8_t*>(converted->pixels) +
                        static_cast<size_t>(y) * converted->pitch,
                    static_cast<size_t>(width) * 4);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

// Textures hold straight alpha everywhere (the software renderer has no premultiplied blend).
void unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 0 || a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<uint8_t>(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
}

} // namespace

bool decodeImage(const std::string& name, const std::vector<uint8_t>& data, int& width, int& height,
                 std::vector<uint8_t>& rgba) {
    if (data.empty()) {
        log("texture: picture \"%s\" is empty", printable(name).c_str());
        return false;
    }
    if (endsWith(name, ".pvr") || endsWith(name, ".pvr.ccz") || endsWith(name, ".pvr.gz")) {
#ifdef TD_HAVE_PVR
        std::optional<DecodedImage> image = decodePvr(data, name);
        if (!image)
            return false; // the reader logged it
        width = image->width;
        height = image->height;
        rgba = std::move(image->rgba);
        if (image->premultiplied)
            unpremultiply(rgba);
        return true;
#else
        log("texture: picture \"%s\": PVR pictures are not supported in this build", printable(name).c_str());
        return false;
#endif
    }
    return decodeWithSdlImage(name, data, width, height, rgba);
}

} // namespace eng
