// The pixman device's per-pixel pass for stretched pictures: straight R, G, B, A pixels times a colour,
// then premultiplied and put in the device's B, G, R, A order, as SDL modulates a blit. Alpha is
// a * ca / 255 (truncated), each channel (c * cc / 255) * alpha / 255 (rounded). The SIMD form gives the
// very bytes of the one-pixel form (the engine's tests compare them over every alpha): four pixels a step
// with SSE2, eight with AVX2 where the machine has it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/color.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::pixel_modulate {

// x / 255 for x up to 65280, exact, in 16 bits.
inline uint16_t div255(uint16_t x) {
    return static_cast<uint16_t>((x + 1 + (x >> 8)) >> 8);
}

// One pixel at a time: the definition, and the tail of the SIMD pass.
inline void modulatePremultipliedEach(uint8_t* px, size_t pixels, const Color4B& color) {
    const uint16_t cr = color.r, cg = color.g, cb = color.b, ca = color.a;
    for (size_t i = 0; i < pixels * 4; i += 4) {
        uint16_t a = div255(static_cast<uint16_t>(px[i + 3] * ca));
        uint16_t r = div255(static_cast<uint16_t>(div255(static_cast<uint16_t>(px[i + 0] * cr)) * a + 127));
        uint16_t g = div255(static_cast<uint16_t>(div255(static_cast<uint16_t>(px[i + 1] * cg)) * a + 127));
        uint16_t b = div255(static_cast<uint16_t>(div255(static_cast<uint16_t>(px[i + 2] * cb)) * a + 127));
        px[i + 0] = static_cast<uint8_t>(b);
        px[i + 1] = static_cast<uint8_t>(g);
        px[i + 2] = static_cast<uint8_t>(r);
        px[i + 3] = static_cast<uint8_t>(a);
    }
}

#if defined(__SSE2__)
inline __m128i div255x8(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels in 16-bit lanes (R, G, B, A, R, G, B, A): modulated, premultiplied, red and blue swapped.
inline __m128i modulateTwo(__m128i p, __m128i colour, __m128i alphaLanes, __m128i half) {
    __m128i m = div255x8(_mm_mullo_epi16(p, colour));
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xFF), 0xFF);
    __m128i c = div255x8(_mm_add_epi16(_mm_mullo_epi16(m, a), half));
    c = _mm_or_si128(_mm_andnot_si128(alphaLanes, c), _mm_and_si128(alphaLanes, m));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}
#endif

// Four pixels a step where the machine has SSE2 (every x86-64), the rest one at a time.
inline void modulatePremultipliedSse2(uint8_t* px, size_t pixels, const Color4B& color) {
    size_t done = 0;
#if defined(__SSE2__)
    const __m128i colour =
        _mm_setr_epi16(color.r, color.g, color.b, color.a, color.r, color.g, color.b, color.a);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i half = _mm_set1_epi16(127), zero = _mm_setzero_si128();
    for (; done + 4 <= pixels; done += 4) {
        auto* at = reinterpret_cast<__m128i*>(px + done * 4);
        __m128i four = _mm_loadu_si128(at);
        __m128i lo = modulateTwo(_mm_unpacklo_epi8(four, zero), colour, alphaLanes, half);
        __m128i hi = modulateTwo(_mm_unpackhi_epi8(four, zero), colour, alphaLanes, half);
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    modulatePremultipliedEach(px + done * 4, pixels - done, color);
}

#if defined(__x86_64__)
#define TD_PIXEL_MODULATE_AVX2 1
__attribute__((target("avx2"))) inline __m256i div255x16(__m256i x) {
    const __m256i one = _mm256_set1_epi16(1);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// The same as modulateTwo, two pixels in each 128-bit half.
__attribute__((target("avx2"))) inline __m256i modulateFour(__m256i p, __m256i colour, __m256i alphaLanes,
                                                            __m256i half) {
    __m256i m = div255x16(_mm256_mullo_epi16(p, colour));
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(m, 0xFF), 0xFF);
    __m256i c = div255x16(_mm256_add_epi16(_mm256_mullo_epi16(m, a), half));
    c = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, c), _mm256_and_si256(alphaLanes, m));
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2)),
                                  _MM_SHUFFLE(3, 0, 1, 2));
}

// Eight pixels a step, the rest four or one at a time.
__attribute__((target("avx2"))) inline void modulatePremultipliedAvx2(uint8_t* px, size_t pixels,
                                                                      const Color4B& color) {
    const __m256i colour =
        _mm256_setr_epi16(color.r, color.g, color.b, color.a, color.r, color.g, color.b, color.a, color.r,
                          color.g, color.b, color.a, color.r, color.g, color.b, color.a);
    const __m256i alphaLanes = _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
    const __m256i half = _mm256_set1_epi16(127), zero = _mm256_setzero_si256();
    size_t done = 0;
    for (; done + 8 <= pixels; done += 8) {
        auto* at = reinterpret_cast<__m256i*>(px + done * 4);
        const __m256i eight = _mm256_loadu_si256(at);
        const __m256i lo = modulateFour(_mm256_unpacklo_epi8(eight, zero), colour, alphaLanes, half);
        const __m256i hi = modulateFour(_mm256_unpackhi_epi8(eight, zero), colour, alphaLanes, half);
        _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
    }
    modulatePremultipliedSse2(px + done * 4, pixels - done, color);
}
#endif

// The pass the machine runs fastest.
inline void modulatePremultiplied(uint8_t* px, size_t pixels, const Color4B& color) {
#if defined(TD_PIXEL_MODULATE_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        modulatePremultipliedAvx2(px, pixels, color);
        return;
    }
#endif
    modulatePremultipliedSse2(px, pixels, color);
}

} // namespace eng::pixel_modulate
