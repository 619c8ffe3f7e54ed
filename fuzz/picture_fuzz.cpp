// Pictures through the texture cache's decoder (PNG through libpng, JPG through SDL_image), then into a
// texture as the cache would keep it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    std::vector<uint8_t> bytes(data, data + size);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (eng::decodeImage("fuzz.png", bytes, w, h, rgba)) {
        if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4)
            __builtin_trap(); // success promises a picture that holds exactly its pixels
        eng::Texture2D::createWithPixels(w, h, std::move(rgba));
    }
    fuzz::endOfRun();
    return 0;
}
