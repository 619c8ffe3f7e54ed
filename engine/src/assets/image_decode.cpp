// Picture bytes to straight-alpha RGBA8888: PNG through libpng and JPG through SDL_image (after their
// header walk), PVR through the PVR reader.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "assets/picture_header.h"
#include "assets/png_decode.h"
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

// The decoded size must be the one the header gave: the header walk's limits held for that one.
bool sizeAsItsHeaderSays(const std::string& name, const PictureHeader& header, int width, int height) {
    if (width == header.width && height == header.height)
        return true;
    log("texture: picture \"%s\" decoded to %dx%d, not the %dx%d its header gives", printable(name).c_str(),
        width, height, header.width, header.height);
    return false;
}

bool decodeJpeg(const std::string& name, const PictureHeader& header, const std::vector<uint8_t>& data,
                int& width, int& height, std::vector<uint8_t>& rgba) {
    // The format's own loader: IMG_Load_RW (with or without a type) would still sniff the bytes and may
    // pick another loader.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_Surface* loaded = nullptr;
    if (rw) {
        loaded = IMG_LoadJPG_RW(rw);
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
    if (!sizeAsItsHeaderSays(name, header, converted->w, converted->h)) {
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
    // The header walk refuses lying chunks and oversized pictures before any decoder runs, and only the
    // two formats the game uses reach a decoder.
    const std::optional<PictureHeader> header = readPictureHeader(data, name);
    if (!header)
        return false;
    if (header->kind != PictureHeader::Kind::Png)
        return decodeJpeg(name, *header, data, width, height, rgba);
    std::string why;
    int w = 0, h = 0;
    if (!decodePng(data, w, h, rgba, why)) {
        log("texture: picture \"%s\" could not be decoded: %s", printable(name).c_str(),
            printable(why).c_str());
        return false;
    }
    if (!sizeAsItsHeaderSays(name, *header, w, h)) {
        rgba.clear();
        return false;
    }
    width = w;
    height = h;
    return true;
}

} // namespace eng
