// The pixman device's own "over" rows give the very bytes pixman's composite gives: for every source
// alpha and opacity, rows of every length the SIMD steps and their tails meet, over any target bytes; and
// for source words that are not premultiplied (whose sums saturate) too; every form (one pixel, four,
// eight) is checked where the machine runs it.
#include "gfx/pixman/pixel_over.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace eng {
namespace {

using namespace pixel_over;

// pixman's answer: src over dst (through a solid opacity mask unless it is 255), in place.
void pixmanOver(std::vector<uint32_t>& dst, std::vector<uint32_t>& src, uint32_t opacity) {
    const int n = static_cast<int>(src.size());
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, src.data(), n * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, n, 1, dst.data(), n * 4);
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
    pixman_image_t* mask = opacity == 255 ? nullptr : pixman_image_create_solid_fill(&c);
    pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, n, 1);
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(s);
    pixman_image_unref(d);
}

// A premultiplied source word of alpha a (every channel at most a).
uint32_t premultiplied(std::mt19937& rng, uint32_t a) {
    std::uniform_int_distribution<uint32_t> channel(0, a);
    return a << 24 | channel(rng) << 16 | channel(rng) << 8 | channel(rng);
}

TEST(PixelOver, RowsGivePixmansBytesForEveryAlphaAndOpacity) {
    struct Form {
        const char* name;
        void (*row)(uint32_t*, const uint32_t*, int, uint32_t);
        bool runs;
    };
    std::vector<Form> forms = {{"one pixel", overRowEach, true}};
#if defined(TD_PIXEL_OVER_ROWS)
    forms.push_back({"four pixels (SSE2)", overRowSse2, true});
    forms.push_back({"eight pixels (AVX2)", overRowAvx2, hasAvx2()});
    forms.push_back({"the chosen row", overRow, true});
#endif
    std::mt19937 rng(23);
    std::uniform_int_distribution<uint32_t> anyWord;
    const uint32_t opacities[] = {255, 0, 1, 70, 128, 254};
    for (const Form& form : forms) {
        if (!form.runs)
            continue;
        SCOPED_TRACE(form.name);
        for (uint32_t opacity : opacities) {
            // Every source alpha in one long row, then short rows for the tails.
            for (int length : {256, 1, 3, 4, 5, 7, 8, 9, 15, 17, -256, -9}) {
                // A negative length: that many source words of any bytes (colour above alpha saturates).
                const bool anySource = length < 0;
                length = std::abs(length);
                std::vector<uint32_t> src(static_cast<size_t>(length)), dst(src.size());
                for (int i = 0; i < length; ++i) {
                    const uint32_t alpha = length == 256 ? static_cast<uint32_t>(i) : anyWord(rng) >> 24;
                    src[static_cast<size_t>(i)] =
                        anySource ? (anyWord(rng) & 0x00ffffffu) | alpha << 24 : premultiplied(rng, alpha);
                    dst[static_cast<size_t>(i)] = anyWord(rng);
                }
                std::vector<uint32_t> want = dst, srcCopy = src, got = dst;
                pixmanOver(want, srcCopy, opacity);
                form.row(got.data(), src.data(), length, opacity);
                for (int i = 0; i < length; ++i) {
                    ASSERT_EQ(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)])
                        << "opacity " << opacity << ", row of " << length << ", pixel " << i << ": src "
                        << std::hex << src[static_cast<size_t>(i)] << " over " << dst[static_cast<size_t>(i)];
                }
            }
        }
    }
}

// The definition against hand-worked pixels, so a shared mistake in the rows and this test's use of
// pixman cannot pass unseen.
TEST(PixelOver, KnownPixels) {
    struct Case {
        uint32_t src, dst, opacity, out;
    };
    const Case cases[] = {
        {0x00000000u, 0x80402010u, 255, 0x80402010u}, // transparent leaves the target
        {0xff102030u, 0x80402010u, 255, 0xff102030u}, // opaque covers it
        {0x80404040u, 0xff000000u, 255, 0xff404040u}, // half over black: alpha 128 + 127
        {0x80404040u, 0xffffffffu, 255, 0xffbfbfbfu}, // half over white: 64 + 127
        {0xff102030u, 0x00000000u, 128, 0x80081018u}, // half opacity: each channel halved, rounded
        {0xffffffffu, 0xffffffffu, 0, 0xffffffffu},   // no opacity: nothing drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(overPixel(c.src, c.dst, c.opacity), c.out) << std::hex << c.src << " over " << c.dst;
}

} // namespace
} // namespace eng
