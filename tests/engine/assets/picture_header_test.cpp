// Hostile pictures are refused with one log line before any decoder runs: lying PNG chunks, sizes of
// zero or past the cap, formats the game does not use, broken JPEG segments. Real PNG and JPEG pictures
// still decode to their size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/hostile_fixture.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

namespace eng {
namespace {

// A w x h picture of one colour, encoded by SDL_image as PNG or JPEG.
std::vector<uint8_t> encoded(int w, int h, bool jpeg) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 200, 30, 255));
    std::vector<uint8_t> bytes(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (jpeg)
        IMG_SaveJPG_RW(surface, rw, 0, 90);
    else
        IMG_SavePNG_RW(surface, rw, 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return bytes;
}

class PictureHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        clearLogLines();
    }
    void TearDown() override { setLogEcho(true); }
};

TEST_F(PictureHeaderTest, HostilePicturesAreRefusedWithOneLineAndAtOnce) {
    std::vector<uint8_t> jpegLying = encoded(8, 8, true);
    jpegLying[4] = 0xff; // the first segment after SOI now claims 65 kB in a file of a few hundred bytes
    jpegLying[5] = 0xff;
    std::vector<uint8_t> truncated = encoded(8, 8, false);
    truncated.resize(truncated.size() - 12); // no IEND
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        // 43 bytes: a header, then a text chunk that claims 2 GB. The PNG decoder waited for ever.
        {"lying_chunk.png", hostileFixture("lying_chunk.png"), "past the end of the file"},
        // A picture with no columns, which SDL_image's PCX loader hands back as a 0x4 surface: the old
        // decoder indexed its empty pixel buffer. Only PNG and JPEG get through now, and their headers
        // must give a size of at least 1x1.
        {"zero_width.pcx", hostileFixture("zero_width.pcx"), "neither a PNG nor a JPEG"},
        {"zero_width.png", hostileFixture("zero_width.png"), "is a PNG of 0x4"},
        // 328 bytes that would decode to 16000x16000, 1 GB of pixels.
        {"huge.png", hostileFixture("huge.png"), "is a PNG of 16000x16000"},
        // Four bytes the fuzzer found: SDL_image's SVG loader leaked on them.
        {"svg_text.png", hostileFixture("svg_text.png"), "neither a PNG nor a JPEG"},
        // A JPEG start that SDL_image's own sniffing does not take for one, with "<svg" further on: asked
        // for a JPEG, SDL_image still handed it to the SVG loader, which leaked. The JPEG loader itself
        // refuses it.
        {"jpeg_then_svg.jpg", hostileFixture("jpeg_then_svg.jpg"), "could not be decoded"},
        {"truncated.png", truncated, "ends before its IEND chunk"},
        {"lying.jpg", jpegLying, "runs past the end of the file"},
        {"huge.jpg",
         {0xff, 0xd8, 0xff, 0xc0, 0, 11, 8, 0x3e, 0x80, 0x3e, 0x80, 1, 1, 0x11, 0},
         "is a JPEG of 16000x16000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLogLines();
        int w = -1, h = -1;
        std::vector<uint8_t> rgba;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(decodeImage(c.name, c.bytes, w, h, rgba));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(logLines()[0].find(c.name), std::string::npos) << logLines()[0];
        EXPECT_NE(logLines()[0].find(c.logged), std::string::npos) << logLines()[0];
        EXPECT_TRUE(rgba.empty());
    }
}

TEST_F(PictureHeaderTest, RealPicturesDecodeToTheirSize) {
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(decodeImage(jpeg ? "a.jpg" : "a.png", encoded(33, 7, jpeg), w, h, rgba));
        EXPECT_EQ(w, 33);
        EXPECT_EQ(h, 7);
        ASSERT_EQ(rgba.size(), 33u * 7 * 4);
        EXPECT_NEAR(rgba[1], 200, 8);
        EXPECT_TRUE(logLines().empty());
    }
    // The cap itself is a size a picture may have.
    std::vector<uint8_t> atCap = encoded(4096, 1, false);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(decodeImage("wide.png", atCap, w, h, rgba));
}

} // namespace
} // namespace eng
