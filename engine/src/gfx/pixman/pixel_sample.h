// The pixman device's own sampling of a picture through an affine map of target pixels (stretched, flipped
// and turned quads), reading exactly the texels pixman's affine fetchers read and weighing them as its
// bilinear filter weighs them, so a row blended with the device's own "over" gives pixman's bytes (the
// engine's tests compare them with pixman's composite over random maps, both filters and both edges),
// without pixman's per-call set-up, which costs as much as the sampling on the small sprites of a battle.
//
// The map is pixman's 16.16 fixed-point matrix (pixel centre (x + 0.5, y + 0.5) to texel space, the
// product rounded as pixman rounds it), stepped by its first column along a row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::pixel_sample {

struct Texels {
    const uint32_t* bits = nullptr;
    int stride = 0; // in words
    int width = 0, height = 0;
};

// pixman_transform's first two rows: texel x = a x + c y + tx, texel y = b x + d y + ty (16.16).
struct FixedMap {
    int32_t a, c, tx, b, d, ty;
};

enum class Filter { Nearest, Bilinear };
// Transparent beyond the texels (pixman's REPEAT_NONE) or the edge texels repeated (REPEAT_PAD).
enum class Edge { Transparent, Clamp };

// The 16.16 texel position of pixel (x, y)'s centre, as pixman_transform_point_3d gives it; false when
// it does not fit pixman's 32-bit fixed point (pixman then draws nothing the device could repeat).
inline bool centre(const FixedMap& m, int x, int y, int32_t& fx, int32_t& fy) {
    const int64_t half = 0x8000;
    const int64_t vx = static_cast<int64_t>(m.a) * x + static_cast<int64_t>(m.c) * y + m.tx +
                       ((static_cast<int64_t>(m.a) * half + static_cast<int64_t>(m.c) * half + half) >> 16);
    const int64_t vy = static_cast<int64_t>(m.b) * x + static_cast<int64_t>(m.d) * y + m.ty +
                       ((static_cast<int64_t>(m.b) * half + static_cast<int64_t>(m.d) * half + half) >> 16);
    if (vx < INT32_MIN || vx > INT32_MAX || vy < INT32_MIN || vy > INT32_MAX)
        return false;
    fx = static_cast<int32_t>(vx), fy = static_cast<int32_t>(vy);
    return true;
}

// Whether a whole row of `count` pixels from (x, y) stays within pixman's fixed point.
inline bool rowFits(const FixedMap& m, int x, int y, int count) {
    int32_t fx, fy;
    return centre(m, x, y, fx, fy) && centre(m, x + count - 1, y, fx, fy);
}

namespace detail {

inline int64_t floorDiv(int64_t n, int64_t d) { // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// The steps i in [first, last) of a row where lo <= start + i * step <= hi (cut to [0, count)).
inline void within(int64_t start, int64_t step, int64_t lo, int64_t hi, int count, int& first, int& last) {
    int64_t from = 0, to = count;
    if (step == 0) {
        if (start < lo || start > hi)
            to = 0;
    } else if (step > 0) {
        from = std::max<int64_t>(from, -floorDiv(start - lo, step)); // ceil((lo - start) / step)
        to = std::min<int64_t>(to, floorDiv(hi - start, step) + 1);
    } else {
        from = std::max<int64_t>(from, -floorDiv(hi - start, -step)); // ceil((start - hi) / -step)
        to = std::min<int64_t>(to, floorDiv(start - lo, -step) + 1);
    }
    first = static_cast<int>(std::max<int64_t>(from, std::max(first, 0)));
    last = static_cast<int>(std::min<int64_t>(to, last));
    if (last <= first)
        first = last = 0; // nothing on this row
}

// Four texels weighed as pixman's bilinear filter weighs them: 7-bit weights from the fractions, each
// channel's weighted sum (at most 255 * 2^14) truncated.
inline uint32_t bilinearEach(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t wx, uint32_t wy) {
    const uint32_t wtl = (128 - wx) * (128 - wy), wtr = wx * (128 - wy), wbl = (128 - wx) * wy, wbr = wx * wy;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto at = [shift](uint32_t p) { return (p >> shift) & 0xff; };
        out |= ((at(tl) * wtl + at(tr) * wtr + at(bl) * wbl + at(br) * wbr) >> 14) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// The same in 16-bit lanes: the two rows first (each at most 255 * 128), then the two columns.
inline uint32_t bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t wx, uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(tl)), _mm_cvtsi32_si128(static_cast<int>(tr))),
        zero);
    const __m128i bottom = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(bl)), _mm_cvtsi32_si128(static_cast<int>(br))),
        zero);
    const __m128i rows = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(128 - wy))),
                                       _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(wy))));
    // (left, right) pairs per channel, then left * (128 - wx) + right * wx in 32 bits.
    const __m128i pairs = _mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8));
    const __m128i sums = _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(wx << 16 | (128 - wx))));
    const __m128i channels = _mm_srli_epi32(sums, 14);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(channels, zero), zero)));
}
#else
inline uint32_t bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t wx, uint32_t wy) {
    return bilinearEach(tl, tr, bl, br, wx, wy);
}
#endif

inline uint32_t texelOr0(const Texels& t, int x, int y) {
    return x >= 0 && y >= 0 && x < t.width && y < t.height ? t.bits[static_cast<ptrdiff_t>(y) * t.stride + x]
                                                           : 0u;
}

inline uint32_t texelClamped(const Texels& t, int x, int y) {
    x = std::clamp(x, 0, t.width - 1), y = std::clamp(y, 0, t.height - 1);
    return t.bits[static_cast<ptrdiff_t>(y) * t.stride + x];
}

// The samples i in [from, to) of a row whose four texels are all inside the picture.
inline void interiorBilinear(const Texels& t, const FixedMap& m, int32_t fx, int32_t fy, int from, int to,
                             uint32_t* out) {
    int32_t px = static_cast<int32_t>(fx + static_cast<int64_t>(m.a) * from - 0x8000);
    int32_t py = static_cast<int32_t>(fy + static_cast<int64_t>(m.b) * from - 0x8000);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The channels of one sample in 32-bit lanes: the two rows weighed first (each at most 255 * 128),
    // then the (left, right) pairs of each channel.
    auto lanes = [&](const uint32_t* top, __m128i wt, __m128i wb, uint32_t wx) {
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
        const __m128i b =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + t.stride)), zero);
        const __m128i rows = _mm_add_epi16(_mm_mullo_epi16(a, wt), _mm_mullo_epi16(b, wb));
        const __m128i pairs = _mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8));
        return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(wx << 16 | (128 - wx)))),
                              14);
    };
    auto texelsAt = [&](int32_t x, int32_t y) {
        return t.bits + static_cast<ptrdiff_t>(y >> 16) * t.stride + (x >> 16);
    };
    auto weight = [](int32_t v) { return (static_cast<uint32_t>(v) >> 9) & 127; };
    int i = from;
    if (m.b == 0) { // a stretch or a flip: one pair of rows and their weights for the whole row
        const uint32_t wy = weight(py);
        const __m128i wt = _mm_set1_epi16(static_cast<short>(128 - wy)),
                      wb = _mm_set1_epi16(static_cast<short>(wy));
        for (; i + 2 <= to; i += 2, px += 2 * m.a) {
            const __m128i l0 = lanes(texelsAt(px, py), wt, wb, weight(px));
            const __m128i l1 = lanes(texelsAt(px + m.a, py), wt, wb, weight(px + m.a));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                             _mm_packus_epi16(_mm_packs_epi32(l0, l1), zero));
        }
    }
    for (; i < to; ++i, px += m.a, py += m.b) {
        const uint32_t wy = weight(py);
        const __m128i l = lanes(texelsAt(px, py), _mm_set1_epi16(static_cast<short>(128 - wy)),
                                _mm_set1_epi16(static_cast<short>(wy)), weight(px));
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(l, zero), zero)));
    }
#else
    for (int i = from; i < to; ++i, px += m.a, py += m.b) {
        const uint32_t* at = t.bits + static_cast<ptrdiff_t>(py >> 16) * t.stride + (px >> 16);
        out[i] = bilinearEach(at[0], at[1], at[t.stride], at[t.stride + 1],
                              (static_cast<uint32_t>(px) >> 9) & 127, (static_cast<uint32_t>(py) >> 9) & 127);
    }
#endif
}

} // namespace detail

// Samples `count` pixels of the row from target pixel (x, y) into out[0, count) and gives the part
// [first, last) that may hold anything but transparent: outside it the samples are 0 (beyond a
// transparent edge) and out is left as it was. The caller has checked rowFits.
inline void sampleRow(const Texels& t, const FixedMap& m, Filter filter, Edge edge, int x, int y, int count,
                      uint32_t* out, int& first, int& last) {
    using namespace detail;
    int32_t fx = 0, fy = 0;
    centre(m, x, y, fx, fy);
    first = 0, last = count;
    const int64_t w = t.width, h = t.height, one = 0x10000, half = 0x8000;
    if (filter == Filter::Nearest) {
        // pixman takes the texel a hair below the sample position: (p - 1) >> 16.
        if (edge == Edge::Transparent) {
            within(fx, m.a, 1, w * one, count, first, last);
            within(fy, m.b, 1, h * one, count, first, last);
            int32_t px = static_cast<int32_t>(fx + static_cast<int64_t>(m.a) * first);
            int32_t py = static_cast<int32_t>(fy + static_cast<int64_t>(m.b) * first);
            for (int i = first; i < last; ++i, px += m.a, py += m.b)
                out[i] = t.bits[static_cast<ptrdiff_t>((py - 1) >> 16) * t.stride + ((px - 1) >> 16)];
            return;
        }
        for (int i = 0; i < count; ++i, fx += m.a, fy += m.b)
            out[i] = texelClamped(t, (fx - 1) >> 16, (fy - 1) >> 16);
        return;
    }
    // Bilinear: the texel left of and above the sample less half a texel, and the next ones.
    if (edge == Edge::Transparent) {
        within(fx, m.a, -half, w * one + half - 1, count, first, last);
        within(fy, m.b, -half, h * one + half - 1, count, first, last);
    }
    auto edgeSample = [&](int i) {
        const int32_t sx = static_cast<int32_t>(fx + static_cast<int64_t>(m.a) * i - half);
        const int32_t sy = static_cast<int32_t>(fy + static_cast<int64_t>(m.b) * i - half);
        const int x0 = sx >> 16, y0 = sy >> 16;
        uint32_t tl, tr, bl, br;
        if (edge == Edge::Transparent) {
            tl = texelOr0(t, x0, y0), tr = texelOr0(t, x0 + 1, y0);
            bl = texelOr0(t, x0, y0 + 1), br = texelOr0(t, x0 + 1, y0 + 1);
        } else {
            tl = texelClamped(t, x0, y0), tr = texelClamped(t, x0 + 1, y0);
            bl = texelClamped(t, x0, y0 + 1), br = texelClamped(t, x0 + 1, y0 + 1);
        }
        out[i] = bilinear(tl, tr, bl, br, (static_cast<uint32_t>(sx) >> 9) & 127,
                          (static_cast<uint32_t>(sy) >> 9) & 127);
    };
    // Where all four texels are inside, none is checked.
    int inFirst = first, inLast = last;
    within(fx, m.a, half, (w - 1) * one + half - 1, count, inFirst, inLast);
    within(fy, m.b, half, (h - 1) * one + half - 1, count, inFirst, inLast);
    if (inFirst >= inLast)
        inFirst = inLast = last;
    for (int i = first; i < inFirst; ++i)
        edgeSample(i);
    interiorBilinear(t, m, fx, fy, inFirst, inLast, out);
    for (int i = inLast; i < last; ++i)
        edgeSample(i);
}

// The rows of one quad, sampled as sampleRow samples them. A stretch or flip (the map neither turns nor
// shears) reads the same texel columns on every row: their places (and bilinear weights) are worked out
// once; a bilinear row blends its two texel rows once per texel rather than once per pixel, so a pixel is
// one weighing of two neighbours, and a nearest one is a copy of the texels at those places. Turned and
// sheared maps go through sampleRow. Kept between quads (no
// allocation once its buffers have grown).
class RowSampler {
public:
    void reset(const Texels& t, const FixedMap& m, Filter filter, Edge edge, int x, int count) {
        t_ = t, m_ = m, filter_ = filter, edge_ = edge, x_ = x, count_ = count;
#if defined(__SSE2__)
        stretch_ = m.b == 0 && m.c == 0;
#else
        stretch_ = m.b == 0 && m.c == 0 && filter == Filter::Nearest;
#endif
        if (!stretch_)
            return;
        int32_t fx = 0, fy = 0;
        centre(m, x, 0, fx, fy);
        first_ = 0, last_ = count;
        column_.resize(static_cast<size_t>(count));
        if (filter == Filter::Nearest) {
            if (edge == Edge::Transparent)
                detail::within(fx, m.a, 1, static_cast<int64_t>(t.width) * 0x10000, count, first_, last_);
            for (int i = first_; i < last_; ++i) {
                const int32_t sx = static_cast<int32_t>(fx + static_cast<int64_t>(m.a) * i);
                column_[static_cast<size_t>(i)] = std::clamp((sx - 1) >> 16, 0, t.width - 1);
            }
            return;
        }
        if (edge == Edge::Transparent)
            detail::within(fx, m.a, -0x8000, static_cast<int64_t>(t.width) * 0x10000 + 0x7fff, count, first_,
                           last_);
        weight_.resize(static_cast<size_t>(count));
        for (int i = first_; i < last_; ++i) {
            const int32_t sx = static_cast<int32_t>(fx + static_cast<int64_t>(m.a) * i - 0x8000);
            const uint32_t wx = (static_cast<uint32_t>(sx) >> 9) & 127;
            // The blended row starts one texel left of the picture and ends one right of it (clamped
            // copies of the edge texels, or transparent), so a clamped column is one of those.
            column_[static_cast<size_t>(i)] = std::clamp(sx >> 16, -1, t.width - 1) + 1;
            weight_[static_cast<size_t>(i)] = static_cast<int32_t>(wx << 16 | (128 - wx));
        }
        // Shrunk by more than two to one, the samples skip texels: blending whole rows would do more.
        shrink_ = m.a > 0x20000 || m.a < -0x20000;
        blended_.resize(static_cast<size_t>(t.width + 2) * 4 + 8);
        // The blended texels the row's samples read (the columns are in order, one way or the other).
        usedLo_ = 1, usedHi_ = 0;
        if (first_ < last_) {
            const int a = column_[static_cast<size_t>(first_)], b = column_[static_cast<size_t>(last_ - 1)];
            usedLo_ = std::min(a, b), usedHi_ = std::max(a, b) + 1;
        }
    }

    void row(int y, uint32_t* out, int& first, int& last) {
        if (!stretch_) {
            sampleRow(t_, m_, filter_, edge_, x_, y, count_, out, first, last);
            return;
        }
        int32_t fx = 0, fy = 0;
        centre(m_, x_, y, fx, fy);
        if (filter_ == Filter::Nearest) { // one texel row, the columns worked out already
            int ty = (fy - 1) >> 16;
            first = first_, last = last_;
            if (edge_ == Edge::Clamp) {
                ty = std::clamp(ty, 0, t_.height - 1);
            } else if (ty < 0 || ty >= t_.height) {
                first = last = 0;
                return;
            }
            const uint32_t* texels = t_.bits + static_cast<ptrdiff_t>(ty) * t_.stride;
            int lo = 0, hi = t_.width - 1;
            while (lo <= hi && (texels[lo] >> 24) == 0)
                ++lo;
            while (hi >= lo && (texels[hi] >> 24) == 0)
                --hi;
            trim(lo, hi, 0, first, last);
            for (int i = first; i < last; ++i)
                out[i] = texels[column_[static_cast<size_t>(i)]];
            return;
        }
#if defined(__SSE2__)
        const int32_t sy = fy - 0x8000;
        const uint32_t wy = (static_cast<uint32_t>(sy) >> 9) & 127;
        const int y0 = sy >> 16;
        first = first_, last = last_;
        const uint32_t *top = nullptr, *bottom = nullptr;
        if (edge_ == Edge::Clamp) {
            top = t_.bits + static_cast<ptrdiff_t>(std::clamp(y0, 0, t_.height - 1)) * t_.stride;
            bottom = t_.bits + static_cast<ptrdiff_t>(std::clamp(y0 + 1, 0, t_.height - 1)) * t_.stride;
        } else {
            if (y0 + 1 < 0 || y0 >= t_.height) {
                first = last = 0; // the row is beyond the picture's top or bottom
                return;
            }
            top = y0 >= 0 ? t_.bits + static_cast<ptrdiff_t>(y0) * t_.stride : nullptr;
            bottom = y0 + 1 < t_.height ? t_.bits + static_cast<ptrdiff_t>(y0 + 1) * t_.stride : nullptr;
        }
        if (usedLo_ > usedHi_) {
            first = last = 0;
            return;
        }
        if (shrink_) {
            weighEach(top, bottom, wy, first, last, out);
            return;
        }
        blendRows(top, bottom, wy);
        // The blended texels' alpha is their fourth lane.
        int lo = usedLo_, hi = usedHi_;
        while (lo <= hi && blended_[static_cast<size_t>(4 * lo + 3)] == 0)
            ++lo;
        while (hi >= lo && blended_[static_cast<size_t>(4 * hi + 3)] == 0)
            --hi;
        trim(lo, hi, 1, first, last);
        int i = first;
#if defined(__x86_64__)
        if (hasAvx2())
            i = weighAvx2(first, last, out);
#endif
        const __m128i zero = _mm_setzero_si128();
        auto sample = [&](int i) {
            const __m128i pair = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(blended_.data() + 4 * column_[static_cast<size_t>(i)]));
            const __m128i pairs = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
            return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(weight_[static_cast<size_t>(i)])), 14);
        };
        for (; i + 2 <= last; i += 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                             _mm_packus_epi16(_mm_packs_epi32(sample(i), sample(i + 1)), zero));
        }
        if (i < last)
            out[i] = static_cast<uint32_t>(
                _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sample(i), zero), zero)));
#endif
    }

private:
    // A shrinking stretch reads fewer texels than the rows hold: each sample weighs its own four, straight
    // from the two rows (nullptr: beyond a transparent edge).
    void weighEach(const uint32_t* top, const uint32_t* bottom, uint32_t wy, int first, int last,
                   uint32_t* out) const {
        const int w = t_.width;
        auto texel = [&](const uint32_t* row, int x) -> uint32_t {
            if (!row)
                return 0;
            if (x >= 0 && x < w)
                return row[x];
            return edge_ == Edge::Clamp ? row[std::clamp(x, 0, w - 1)] : 0;
        };
        const __m128i zero = _mm_setzero_si128();
        const __m128i wt = _mm_set1_epi16(static_cast<short>(128 - wy)),
                      wb = _mm_set1_epi16(static_cast<short>(wy));
        for (int i = first; i < last; ++i) {
            const int x0 = column_[static_cast<size_t>(i)] - 1;
            const uint32_t weights = static_cast<uint32_t>(weight_[static_cast<size_t>(i)]);
            if (!top || !bottom || x0 < 0 || x0 + 1 >= w) {
                out[i] = detail::bilinear(texel(top, x0), texel(top, x0 + 1), texel(bottom, x0),
                                          texel(bottom, x0 + 1), weights >> 16, wy);
                continue;
            }
            const __m128i a =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x0)), zero);
            const __m128i b =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + x0)), zero);
            const __m128i rows = _mm_add_epi16(_mm_mullo_epi16(a, wt), _mm_mullo_epi16(b, wb));
            const __m128i pairs = _mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8));
            const __m128i lanes =
                _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(weights))), 14);
            out[i] = static_cast<uint32_t>(
                _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(lanes, zero), zero)));
        }
    }

    // A sample whose texels (the column and the `reach` after it) all lie outside [lo, hi], the row's
    // texels with any alpha, is transparent (a premultiplied texel of alpha 0 is 0, and a straight one is
    // premultiplied to 0): the row's ends made of such samples (a sprite's clear margins, a label's
    // spaces) are left out of [first, last).
    void trim(int lo, int hi, int reach, int& first, int& last) const {
        auto clear = [&](int i) {
            const int c = column_[static_cast<size_t>(i)];
            return c + reach < lo || c > hi;
        };
        while (first < last && clear(first))
            ++first;
        while (last > first && clear(last - 1))
            --last;
        if (first == last)
            first = last = 0;
    }

#if defined(__x86_64__)
    static bool hasAvx2() {
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }

    // Two samples' (left, right) texel pairs, one in each half, weighed: the channels in 32-bit lanes.
    __attribute__((target("avx2"))) static __m256i weigh(__m256i pair, __m256i weights) {
        const __m256i pairs = _mm256_unpacklo_epi16(pair, _mm256_srli_si256(pair, 8));
        return _mm256_srli_epi32(_mm256_madd_epi16(pairs, weights), 14);
    }

    // The samples of [first, last) four at a time, one in each half of two registers; gives where it
    // stopped (the rest, fewer than four, go two or one at a time).
    __attribute__((target("avx2"))) int weighAvx2(int first, int last, uint32_t* out) const {
        const uint16_t* blended = blended_.data();
        const int32_t* column = column_.data();
        const __m256i low = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1),
                      high = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
        // After packing, half one holds samples 0 and 2, half two samples 1 and 3.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
        auto pairAt = [&](int i) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(blended + 4 * column[i]));
        };
        int i = first;
        for (; i + 4 <= last; i += 4) {
            const __m256i p01 = _mm256_inserti128_si256(_mm256_castsi128_si256(pairAt(i)), pairAt(i + 1), 1);
            const __m256i p23 =
                _mm256_inserti128_si256(_mm256_castsi128_si256(pairAt(i + 2)), pairAt(i + 3), 1);
            const __m256i w =
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight_.data() + i)));
            const __m256i r01 = weigh(p01, _mm256_permutevar8x32_epi32(w, low));
            const __m256i r23 = weigh(p23, _mm256_permutevar8x32_epi32(w, high));
            const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(r01, r23), _mm256_setzero_si256());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, order)));
        }
        return i;
    }
#endif

#if defined(__SSE2__)
    // Each texel of the row pair weighed, (128 - wy) * top + wy * bottom per channel in 16 bits, with the
    // texel beyond each end: a missing row (beyond a transparent edge) is transparent.
    void blendRows(const uint32_t* top, const uint32_t* bottom, uint32_t wy) {
        // Only the texels the samples read: blended index b is texel b - 1.
        uint16_t* out = blended_.data() + 4;
        int x = std::max(usedLo_ - 1, 0);
        const int end = std::min(usedHi_, t_.width);
#if defined(__x86_64__)
        if (hasAvx2())
            blendAvx2(top, bottom, wy, x, end, out);
#endif
        const __m128i zero = _mm_setzero_si128();
        const __m128i wt = _mm_set1_epi16(static_cast<short>(128 - wy)),
                      wb = _mm_set1_epi16(static_cast<short>(wy));
        auto load = [](const uint32_t* row, int at) {
            return row ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at)) : _mm_setzero_si128();
        };
        for (; x + 2 <= end; x += 2) {
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(load(top, x), zero), wt),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(load(bottom, x), zero), wb));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), v);
        }
        for (; x < end; ++x) {
            for (int k = 0; k < 4; ++k) {
                const uint32_t a = top ? (top[x] >> (8 * k)) & 0xff : 0,
                               b = bottom ? (bottom[x] >> (8 * k)) & 0xff : 0;
                out[4 * x + k] = static_cast<uint16_t>(a * (128 - wy) + b * wy);
            }
        }
        // The texel beyond each end, where a sample reads it.
        for (int k = 0; k < 4; ++k) {
            if (usedLo_ == 0)
                blended_[static_cast<size_t>(k)] = edge_ == Edge::Clamp ? out[k] : 0;
            if (usedHi_ == t_.width + 1)
                out[4 * t_.width + k] = edge_ == Edge::Clamp ? out[4 * (t_.width - 1) + k] : 0;
        }
    }

#if defined(__x86_64__)
    // Four texels a step.
    __attribute__((target("avx2"))) static void blendAvx2(const uint32_t* top, const uint32_t* bottom,
                                                          uint32_t wy, int& x, int end, uint16_t* out) {
        const __m256i wt = _mm256_set1_epi16(static_cast<short>(128 - wy)),
                      wb = _mm256_set1_epi16(static_cast<short>(wy));
        for (; x + 4 <= end; x += 4) {
            const __m256i a =
                top ? _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x)))
                    : _mm256_setzero_si256();
            const __m256i b =
                bottom ? _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x)))
                       : _mm256_setzero_si256();
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                                _mm256_add_epi16(_mm256_mullo_epi16(a, wt), _mm256_mullo_epi16(b, wb)));
        }
    }
#endif
#endif

    Texels t_;
    FixedMap m_{};
    Filter filter_ = Filter::Nearest;
    Edge edge_ = Edge::Clamp;
    int x_ = 0, count_ = 0, first_ = 0, last_ = 0;
    int usedLo_ = 1, usedHi_ = 0; // the blended texels a bilinear row's samples read
    bool stretch_ = false, shrink_ = false;
    std::vector<int32_t> column_, weight_;
    std::vector<uint16_t> blended_;
};

} // namespace eng::pixel_sample
