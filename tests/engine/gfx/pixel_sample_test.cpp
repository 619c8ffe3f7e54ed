// The pixman device's own sampling reads what pixman reads: over random affine maps (turned, scaled,
// flipped, sheared, reaching past the picture's edges), both filters and both edges, the sampled rows
// are pixman's own SRC composite of the same picture, pixel for pixel, and blended with the device's
// "over" rows through an opacity they give pixman's OVER composite.
#include "gfx/pixman/pixel_sample.h"

#include "gfx/pixman/pixel_over.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace eng {
namespace {

using namespace pixel_sample;

struct SampleCase {
    int tw, th;     // the picture
    double m[6];    // a, b, c, d, tx, ty: target pixel to texel
    int x, y, w, h; // the target box
    Filter filter;
    Edge edge;
};

uint32_t premultiplied(std::mt19937& rng) {
    std::uniform_int_distribution<uint32_t> byte(0, 255);
    uint32_t a = byte(rng);
    // Sprites are mostly clear or solid at their edges: a third of the texels each.
    if (a < 85)
        return 0;
    if (a > 170)
        a = 255;
    std::uniform_int_distribution<uint32_t> channel(0, a);
    return a << 24 | channel(rng) << 16 | channel(rng) << 8 | channel(rng);
}

// Random pictures seen through random maps: a turn of any angle, a scale of 1/4 to 4 on either axis
// (negative: flipped), some shear, placed so the box sees the picture, part of it or its surroundings.
SampleCase randomSetup(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    SampleCase s{};
    s.tw = 1 + static_cast<int>(unit(rng) * 40), s.th = 1 + static_cast<int>(unit(rng) * 40);
    const double angle = unit(rng) < 0.3 ? 0 : unit(rng) * 6.283;
    const double sx = (unit(rng) < 0.5 ? -1 : 1) * (0.25 + unit(rng) * 3.75);
    const double sy = (unit(rng) < 0.2 ? -1 : 1) * (0.25 + unit(rng) * 3.75);
    const double shear = unit(rng) < 0.7 ? 0 : unit(rng) - 0.5;
    const double ca = std::cos(angle), sa = std::sin(angle);
    s.m[0] = ca * sx, s.m[1] = sa * sy, s.m[2] = -sa * sx + shear, s.m[3] = ca * sy;
    s.w = 1 + static_cast<int>(unit(rng) * 70), s.h = 1 + static_cast<int>(unit(rng) * 30);
    s.x = static_cast<int>(unit(rng) * 40), s.y = static_cast<int>(unit(rng) * 20);
    // The box's centre maps near the picture's centre, give or take the picture's size.
    const double cx = s.x + s.w / 2.0, cy = s.y + s.h / 2.0;
    s.m[4] = s.tw * (0.5 + unit(rng) - 0.5) - (s.m[0] * cx + s.m[2] * cy);
    s.m[5] = s.th * (0.5 + unit(rng) - 0.5) - (s.m[1] * cx + s.m[3] * cy);
    // A third of the maps are whole quarters (scales of 1/2, 2, 3/4; offsets on quarter texels), as the
    // device's stretches of whole pixels to whole texels are: samples fall exactly on texel edges, where
    // pixman's nearest takes the texel below and its bilinear weights are 0.
    if (unit(rng) < 0.33) {
        for (double& v : s.m)
            v = std::round(v * 4) / 4;
    }
    s.filter = unit(rng) < 0.5 ? Filter::Nearest : Filter::Bilinear;
    s.edge = unit(rng) < 0.5 ? Edge::Transparent : Edge::Clamp;
    return s;
}

bool fixedOf(const SampleCase& s, pixman_transform& t, FixedMap& out) {
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = s.m[0], f.m[0][1] = s.m[2], f.m[0][2] = s.m[4];
    f.m[1][0] = s.m[1], f.m[1][1] = s.m[3], f.m[1][2] = s.m[5];
    if (!pixman_transform_from_pixman_f_transform(&t, &f))
        return false;
    out = FixedMap{t.matrix[0][0], t.matrix[0][1], t.matrix[0][2],
                   t.matrix[1][0], t.matrix[1][1], t.matrix[1][2]};
    return true;
}

// pixman's composite of the picture through the map onto a target of the box's far corner size.
std::vector<uint32_t> pixmanComposite(const SampleCase& s, const Texels& texels, const pixman_transform& t,
                                      pixman_op_t op, uint32_t opacity, std::vector<uint32_t> target,
                                      int width) {
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.tw, s.th,
                                                   const_cast<uint32_t*>(texels.bits), texels.stride * 4);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(
        src, s.filter == Filter::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src, s.edge == Edge::Clamp ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    const int height = static_cast<int>(target.size()) / width;
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.data(), width * 4);
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
    pixman_image_t* mask = opacity == 255 ? nullptr : pixman_image_create_solid_fill(&c);
    pixman_image_composite32(op, src, mask, dst, s.x, s.y, 0, 0, s.x, s.y, s.w, s.h);
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    return target;
}

TEST(PixelSample, RowsReadWhatPixmanReadsThroughAnyMap) {
    std::mt19937 rng(30);
    std::uniform_int_distribution<uint32_t> anyWord;
    int checked = 0;
    RowSampler sampler; // kept from quad to quad, as the device keeps it
    for (int round = 0; round < 6000; ++round) {
        SampleCase s = randomSetup(rng);
        pixman_transform t;
        FixedMap map;
        if (!fixedOf(s, t, map))
            continue;
        // The picture is a view into a larger one (as an atlas frame is) whose other texels must never
        // be read: they are opaque, where the view's edges are mostly clear.
        const int stride = s.tw + 3;
        std::vector<uint32_t> atlas(static_cast<size_t>(stride) * (s.th + 2), 0xff00ff00u);
        uint32_t* frame = atlas.data() + stride + 1;
        for (int y = 0; y < s.th; ++y) {
            for (int x = 0; x < s.tw; ++x)
                frame[y * stride + x] = premultiplied(rng);
        }
        const Texels view{frame, stride, s.tw, s.th};
        const int width = s.x + s.w, height = s.y + s.h;
        const uint32_t opacity = round % 3 == 0 ? 255 : anyWord(rng) & 0xff;
        std::vector<uint32_t> background(static_cast<size_t>(width) * height);
        for (uint32_t& p : background)
            p = premultiplied(rng);

        // The samples alone: pixman's SRC composite onto a cleared target.
        const std::vector<uint32_t> wantSamples =
            pixmanComposite(s, view, t, PIXMAN_OP_SRC, 255, std::vector<uint32_t>(background.size()), width);
        const std::vector<uint32_t> wantOver =
            pixmanComposite(s, view, t, PIXMAN_OP_OVER, opacity, background, width);
        std::vector<uint32_t> gotOver = background;
        std::vector<uint32_t> row(static_cast<size_t>(s.w));
        // Each row alone, and the quad's rows through the row sampler (which works out a stretch's
        // columns once), alternately.
        const bool bySampler = round % 2 == 1;
        sampler.reset(view, map, s.filter, s.edge, s.x, s.w);
        for (int y = s.y; y < s.y + s.h; ++y) {
            ASSERT_TRUE(rowFits(map, s.x, y, s.w));
            std::fill(row.begin(), row.end(), 0u);
            int first = 0, last = 0;
            if (bySampler)
                sampler.row(y, row.data(), first, last);
            else
                sampleRow(view, map, s.filter, s.edge, s.x, y, s.w, row.data(), first, last);
            ASSERT_LE(0, first);
            ASSERT_LE(first, last);
            ASSERT_LE(last, s.w);
            for (int i = 0; i < s.w; ++i) {
                const size_t at = static_cast<size_t>(y) * width + s.x + i;
                ASSERT_EQ(row[static_cast<size_t>(i)], wantSamples[at])
                    << "round " << round << (bySampler ? " (row sampler)" : "")
                    << (s.filter == Filter::Bilinear ? " bilinear" : " nearest")
                    << (s.edge == Edge::Clamp ? " clamped" : " transparent") << ", picture " << s.tw << "x"
                    << s.th << ", pixel " << s.x + i << "," << y << " (span " << first << ".." << last << ")";
            }
#if defined(TD_PIXEL_OVER_ROWS)
            pixel_over::overRow(gotOver.data() + static_cast<size_t>(y) * width + s.x + first,
                                row.data() + first, last - first, opacity);
#endif
        }
#if defined(TD_PIXEL_OVER_ROWS)
        for (size_t i = 0; i < gotOver.size(); ++i)
            ASSERT_EQ(gotOver[i], wantOver[i])
                << "round " << round << ", opacity " << opacity << ", word " << i;
#endif
        ++checked;
    }
    EXPECT_GT(checked, 5800); // maps pixman's fixed point cannot hold are rare
}

// The filter's weighing against hand-worked texels, so a mistake shared by the rows and this test's use
// of pixman cannot pass unseen, and the SIMD weighing against the one-channel-at-a-time definition.
TEST(PixelSample, BilinearWeights) {
    struct Case {
        uint32_t tl, tr, bl, br, wx, wy, out;
    };
    const Case cases[] = {
        {0xff000000u, 0x00000000u, 0x00000000u, 0x00000000u, 0, 0, 0xff000000u},     // on a texel
        {0xff000000u, 0x00000000u, 0x00000000u, 0x00000000u, 64, 0, 0x7f000000u},    // halfway: 127.5 down
        {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 37, 101, 0xffffffffu},  // flat stays flat
        {0x80402010u, 0x00000000u, 0x00000000u, 0x00000000u, 64, 64, 0x20100804u},   // a quarter of each
        {0x00000000u, 0x00000000u, 0x00000000u, 0x0000ff00u, 127, 127, 0x0000fb00u}, // 255 * 127^2 / 2^14
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::bilinearEach(c.tl, c.tr, c.bl, c.br, c.wx, c.wy), c.out) << std::hex << c.out;
        EXPECT_EQ(detail::bilinear(c.tl, c.tr, c.bl, c.br, c.wx, c.wy), c.out) << std::hex << c.out;
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> anyWord, weight(0, 127);
    for (int i = 0; i < 20000; ++i) {
        const uint32_t tl = anyWord(rng), tr = anyWord(rng), bl = anyWord(rng), br = anyWord(rng);
        const uint32_t wx = weight(rng), wy = weight(rng);
        ASSERT_EQ(detail::bilinear(tl, tr, bl, br, wx, wy), detail::bilinearEach(tl, tr, bl, br, wx, wy));
    }
}

} // namespace
} // namespace eng
