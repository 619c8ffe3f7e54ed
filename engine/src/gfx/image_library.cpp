// The SDL_image entry points the program calls, defined here and forwarded to SDL_image opened on first
// use (base/lazy_library.h): PNG pictures are read through libpng itself (assets/png_decode.h), so
// SDL_image and the TIFF, WebP and JPEG libraries it brings load only with the first JPEG picture or the
// first screenshot. A new SDL_image function used anywhere needs its forward here (the link fails without
// one). Without SDL_image those fail with the reason as SDL's error.
#include <SDL.h>
#include <SDL_image.h>

#include "base/lazy_library.h"

#ifndef TD_IMAGE_SONAME
#define TD_IMAGE_SONAME "libSDL2_image-2.0.so.0"
#endif

namespace {

eng::LazyLibrary& imageLibrary() {
    static eng::LazyLibrary library(TD_IMAGE_SONAME, "render");
    return library;
}

} // namespace

extern "C" {

SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* source) {
    static const auto real = eng::lazySymbol<decltype(&::IMG_LoadJPG_RW)>(imageLibrary(), "IMG_LoadJPG_RW");
    if (real)
        return real(source);
    SDL_SetError("%s", imageLibrary().whyNot().c_str());
    return nullptr;
}

int IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* destination, int freeDestination) {
    static const auto real = eng::lazySymbol<decltype(&::IMG_SavePNG_RW)>(imageLibrary(), "IMG_SavePNG_RW");
    if (real)
        return real(surface, destination, freeDestination);
    if (freeDestination && destination)
        SDL_RWclose(destination);
    return SDL_SetError("%s", imageLibrary().whyNot().c_str());
}

} // extern "C"
