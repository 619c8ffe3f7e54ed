// The pixman device's own rows for its commonest drawing, a picture copied at a whole-pixel offset: "over"
// (dst = src + dst * (255 - src.a) / 255 per channel, saturated), optionally through an opacity m (the
// source first multiplied by m / 255 in every channel), on premultiplied 0xAARRGGBB words. Every product
// is rounded as pixman rounds it ((t + 128) * 257 >> 16), so a row gives the very bytes pixman's composite
// gives (the engine's tests compare them over every alpha and opacity), without pixman's per-call set-up
// and eight pixels a step where the machine has AVX2. Elsewhere than x86-64 the device composites with
// pixman instead.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#define TD_PIXEL_OVER_ROWS 1
#endif

namespace eng::pixel_over {

// x * a / 255, rounded as pixman's multiply.
inline uint32_t mul255(uint32_t x, uint32_t a) {
    uint32_t t = x * a + 128;
    return (t * 257) >> 16;
}

// One pixel at a time: the definition, and the tail of the SIMD rows. opacity 255 leaves the source as it is.
inline uint32_t overPixel(uint32_t s, uint32_t d, uint32_t opacity) {
    if (opacity != 255) {
        s = mul255(s & 0xff, opacity) | mul255((s >> 8) & 0xff, opacity) << 8 |
            mul255((s >> 16) & 0xff, opacity) << 16 | mul255(s >> 24, opacity) << 24;
    }
    const uint32_t back = 255 - (s >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = ((s >> shift) & 0xff) + mul255((d >> shift) & 0xff, back);
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

inline void overRowEach(uint32_t* dst, const uint32_t* src, int count, uint32_t opacity) {
    for (int i = 0; i < count; ++i) {
        if (src[i] != 0)
            dst[i] = overPixel(src[i], dst[i], opacity);
    }
}

#if defined(TD_PIXEL_OVER_ROWS)
// Two pixels in 16-bit lanes: (x * a + 128) * 257 >> 16 in each lane.
inline __m128i mul255x8(__m128i x, __m128i a) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i overTwo(__m128i s, __m128i d, __m128i opacity, bool masked) {
    if (masked)
        s = mul255x8(s, opacity);
    __m128i back =
        _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF), _mm_set1_epi16(255));
    return _mm_add_epi16(s, mul255x8(d, back)); // at most 255 + 255: packed with saturation after
}

inline void overRowSse2(uint32_t* dst, const uint32_t* src, int count, uint32_t opacity) {
    const __m128i zero = _mm_setzero_si128(), m = _mm_set1_epi16(static_cast<short>(opacity));
    const bool masked = opacity != 255;
    int i = 0;
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Groups wholly transparent leave the target, wholly opaque ones at full opacity cover it, as
        // pixman's rows do (sprites are mostly one or the other around their edges).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff)
            continue;
        if (!masked && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = overTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), m, masked);
        __m128i hi = overTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), m, masked);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
    overRowEach(dst + i, src + i, count - i, opacity);
}

__attribute__((target("avx2"))) inline __m256i mul255x16(__m256i x, __m256i a) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(128)),
                              _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i overFour(__m256i s, __m256i d, __m256i opacity, bool masked) {
    if (masked)
        s = mul255x16(s, opacity);
    __m256i back = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF),
                                    _mm256_set1_epi16(255));
    return _mm256_add_epi16(s, mul255x16(d, back));
}

__attribute__((target("avx2"))) inline void overRowAvx2(uint32_t* dst, const uint32_t* src, int count,
                                                        uint32_t opacity) {
    const __m256i zero = _mm256_setzero_si256(), m = _mm256_set1_epi16(static_cast<short>(opacity));
    const bool masked = opacity != 255;
    int i = 0;
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, s))
            continue; // wholly transparent
        if (!masked && _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s); // wholly opaque
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i lo = overFour(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), m, masked);
        __m256i hi = overFour(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), m, masked);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    if (i == count)
        return;
    // The last few pixels as one group through a lane mask (a sprite's width is seldom a multiple of
    // eight, and on a small one the tail would cost as much as the rest one pixel at a time).
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), lanes);
    if (_mm256_testz_si256(s, s))
        return;
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), lanes);
    const __m256i lo = overFour(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), m, masked);
    const __m256i hi = overFour(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), m, masked);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, _mm256_packus_epi16(lo, hi));
}

inline bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The row the machine runs fastest.
inline void overRow(uint32_t* dst, const uint32_t* src, int count, uint32_t opacity) {
    if (hasAvx2())
        overRowAvx2(dst, src, count, opacity);
    else
        overRowSse2(dst, src, count, opacity);
}
#endif

} // namespace eng::pixel_over
