// Frame lists: the input is the list, beside it a small real atlas picture, so frames that pass the
// list's checks are cut from a texture as the game would.
#include <cstddef>
#include <cstdint>

#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::setUp();
        std::vector<uint8_t> png = fuzz::tinyPng(64, 64);
        fuzz::writeResource("atlas.png", png.data(), png.size());
        return true;
    }();
    (void)ready;
    fuzz::writeResource("frames.plist", data, size);
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("frames.plist");
    cache.addSpriteFramesWithFile("frames.plist", "atlas.png");
    cache.removeSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    fuzz::endOfRun();
    return 0;
}
