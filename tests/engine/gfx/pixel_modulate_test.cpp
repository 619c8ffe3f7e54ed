// The pixman device's modulate-and-premultiply pass: the four- and eight-pixel SIMD forms give the bytes of
// the one-pixel definition for every alpha and channel value, and the definition gives the known bytes.
#include "gfx/pixman/pixel_modulate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace eng {
namespace {

using pixel_modulate::modulatePremultiplied;
using pixel_modulate::modulatePremultipliedEach;

TEST(PixelModulate, KnownPixelsComeOutPremultipliedInTheDevicesOrder) {
    struct Case {
        uint8_t in[4];
        Color4B color;
        uint8_t out[4]; // B, G, R, A
    };
    const Case cases[] = {
        {{255, 0, 128, 128}, {255, 255, 255, 255}, {64, 0, 128, 128}}, // premultiplied, red and blue swapped
        {{200, 100, 50, 255}, {255, 255, 255, 255}, {50, 100, 200, 255}}, // opaque: unchanged but the order
        {{200, 100, 50, 255}, {128, 255, 0, 255}, {0, 100, 100, 255}},    // a tint
        {{200, 100, 50, 255}, {255, 255, 255, 128}, {25, 50, 100, 128}},  // half opacity
        {{90, 80, 70, 0}, {255, 255, 255, 255}, {0, 0, 0, 0}},            // transparent is black
        {{255, 255, 255, 1}, {255, 255, 255, 255}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Five copies: four through the SIMD step and one through the tail.
        std::vector<uint8_t> px;
        for (int i = 0; i < 5; ++i)
            px.insert(px.end(), c.in, c.in + 4);
        modulatePremultiplied(px.data(), 5, c.color);
        for (int i = 0; i < 5; ++i) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(px[i * 4 + k], c.out[k])
                    << "pixel " << i << " byte " << k << " of (" << int(c.in[0]) << "," << int(c.in[1]) << ","
                    << int(c.in[2]) << "," << int(c.in[3]) << ")";
        }
    }
}

TEST(PixelModulate, TheSimdStepMatchesThePixelByPixelDefinition) {
    // Every alpha against every channel value (R runs up, G down, B scrambled), an odd count so the tail
    // is used too, for colours that reach each arm of the arithmetic.
    std::vector<uint8_t> source;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            source.push_back(static_cast<uint8_t>(c));
            source.push_back(static_cast<uint8_t>(255 - c));
            source.push_back(static_cast<uint8_t>(c * 37 + a));
            source.push_back(static_cast<uint8_t>(a));
        }
    }
    source.resize(source.size() - 4 * 3);
    const size_t pixels = source.size() / 4;
    const Color4B colours[] = {{255, 255, 255, 255}, {0, 0, 0, 255},     {255, 128, 1, 200},
                               {17, 250, 99, 1},     {255, 255, 255, 0}, {254, 253, 252, 251}};
    struct Form {
        const char* name;
        void (*pass)(uint8_t*, size_t, const Color4B&);
        bool runs;
    };
    std::vector<Form> forms = {{"four pixels (SSE2)", pixel_modulate::modulatePremultipliedSse2, true},
                               {"the chosen pass", modulatePremultiplied, true}};
#if defined(TD_PIXEL_MODULATE_AVX2)
    forms.push_back({"eight pixels (AVX2)", pixel_modulate::modulatePremultipliedAvx2,
                     __builtin_cpu_supports("avx2") != 0});
#endif
    for (const Form& form : forms) {
        if (!form.runs)
            continue;
        SCOPED_TRACE(form.name);
        for (const Color4B& colour : colours) {
            std::vector<uint8_t> simd = source, each = source;
            form.pass(simd.data(), pixels, colour);
            modulatePremultipliedEach(each.data(), pixels, colour);
            size_t firstDifference = 0;
            while (firstDifference < simd.size() && simd[firstDifference] == each[firstDifference])
                ++firstDifference;
            EXPECT_EQ(firstDifference, simd.size())
                << "colour (" << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << ","
                << int(colour.a) << ") differs first at pixel " << firstDifference / 4;
        }
    }
}

} // namespace
} // namespace eng
