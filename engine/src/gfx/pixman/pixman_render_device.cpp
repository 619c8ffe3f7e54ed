// The pixman device: every quad of the queue is one pixman composite onto a premultiplied target in
// pixman's native a8r8g8b8 order (pictures are swizzled once, when uploaded, so no composite converts
// pixels), which pixman runs through its SIMD paths (plain copies with an opacity mask for most sprites).
//
// It draws what the SDL software device draws, so the two can stand in for each other:
// - a quad that is exactly an upright rectangle showing an unturned picture (the usual sprite, tile or
//   fill, also flipped or scaled) is what SDL copies: snapped to whole pixels as SDL's copy path snaps it
//   (position and size truncated), its source rectangle to whole texels; scaled with linear filtering,
//   it is stretched from the straight-alpha texels, then modulated and blended, as SDL stretches then
//   blits;
// - everything else (turned nodes, rotated atlas frames, diagonal tiles) is one composite through the
//   quad's own affine mapping from a view of just the frame's texels, with the picture's filter, the view
//   transparent beyond the frame: it covers the pixels whose centres the quad holds (SDL's triangles take
//   truncated corners, so the edges may differ by a pixel) and a smooth picture is filtered where SDL
//   samples the nearest texel;
// - the colour is per quad (the layer never gives corners different colours): an opacity-only colour is
//   a solid mask; a tint is applied to a copy of the source rectangle first, as SDL's colour mods do;
// - pictures are kept premultiplied; Alpha and Premultiplied both composite OVER, Additive is ADD and
//   Opaque is SRC (as SDL's "none" blend).
#include "gfx/pixman/pixman_render_device.h"

#include "gfx/pixman/pixel_modulate.h"
#include "gfx/pixman/pixel_over.h"
#include "gfx/pixman/pixel_sample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/log.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng {

// The target's and the pictures' format: premultiplied, 0xAARRGGBB words (B, G, R, A in memory), the one
// pixman's fast paths and affine fetchers are written for.
constexpr pixman_format_code_t kFormat = PIXMAN_a8r8g8b8;

namespace pixman_geometry {

struct P2 {
    float x, y;
};

// An affine map of pixels to texels: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a, b, c, d, tx, ty;
    P2 apply(double x, double y) const {
        return {static_cast<float>(a * x + c * y + tx), static_cast<float>(b * x + d * y + ty)};
    }
};

// The map taking p0, p1, p2 to q0, q1, q2; false when p0, p1, p2 are on one line.
bool solve(P2 p0, P2 p1, P2 p2, P2 q0, P2 q1, P2 q2, Affine& out) {
    double e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p2.x - p0.x, e2y = p2.y - p0.y;
    double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-9)
        return false;
    double f1x = q1.x - q0.x, f1y = q1.y - q0.y, f2x = q2.x - q0.x, f2y = q2.y - q0.y;
    // [f1 f2] * inverse([e1 e2])
    double i00 = e2y / det, i01 = -e2x / det, i10 = -e1y / det, i11 = e1x / det;
    out.a = f1x * i00 + f2x * i10;
    out.c = f1x * i01 + f2x * i11;
    out.b = f1y * i00 + f2y * i10;
    out.d = f1y * i01 + f2y * i11;
    out.tx = q0.x - (out.a * p0.x + out.c * p0.y);
    out.ty = q0.y - (out.b * p0.x + out.d * p0.y);
    return true;
}

// pixman's own 16.16 form of the map (its rounding); false when an entry is beyond its range.
bool fixedOf(const Affine& t, pixman_transform& fixed) {
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = t.a, f.m[0][1] = t.c, f.m[0][2] = t.tx;
    f.m[1][0] = t.b, f.m[1][1] = t.d, f.m[1][2] = t.ty;
    return pixman_transform_from_pixman_f_transform(&fixed, &f);
}

void setTransform(pixman_image_t* image, const Affine& t) {
    pixman_transform fixed;
    fixedOf(t, fixed);
    pixman_image_set_transform(image, &fixed);
}

// A texel coordinate that lies on a texel edge up to float noise is that edge (rounded half away from
// zero as lround does; the sum is exact in double).
inline int snapTexel(float v) {
    double d = v;
    return d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d);
}

// Pixel coordinates far outside any target are held to a range where whole-pixel arithmetic cannot
// overflow (a node scaled or moved without bound).
constexpr float kFarPixel = 1 << 26;
inline float heldPixel(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, -kFarPixel, kFarPixel);
}

// SDL's copy path truncates a rectangle's position and its size (SDL_RenderCopyF into SDL_Rect).
inline void snapSpan(float from, float to, int& start, int& end) {
    from = heldPixel(from), to = heldPixel(to);
    start = static_cast<int>(from);
    end = start + static_cast<int>(to - from);
}

constexpr float kUpright = 1e-3f;

// SDL's triangles take floor(texel) by integer division; pixman's nearest rounds a hair down from an
// exact texel edge. A nudge this size lands on SDL's texel in all but rare cases where pixman's 16.16
// transform and SDL's integers round a texel edge differently.
constexpr double kFloorNudge = 1.0 / 4096;

pixman_color_t premultipliedColor(const Color4B& c) {
    auto pm = [&](uint8_t v) { return static_cast<uint16_t>((v * c.a + 127) / 255 * 257); };
    return pixman_color_t{pm(c.r), pm(c.g), pm(c.b), static_cast<uint16_t>(c.a * 257)};
}

pixman_op_t opFor(BlendMode mode) {
    switch (mode) {
    case BlendMode::Alpha:
    case BlendMode::Premultiplied:
        return PIXMAN_OP_OVER;
    case BlendMode::Additive:
        return PIXMAN_OP_ADD;
    case BlendMode::Opaque:
        return PIXMAN_OP_SRC;
    }
    return PIXMAN_OP_OVER;
}

struct Corners {
    P2 bl, br, tl, tr;
    bool upright() const {
        // Either the bottom edge runs along x and the left edge along y, or the quad is turned a quarter.
        return (std::fabs(br.y - bl.y) < kUpright && std::fabs(tl.x - bl.x) < kUpright) ||
               (std::fabs(br.x - bl.x) < kUpright && std::fabs(tl.y - bl.y) < kUpright);
    }
    // Exactly an upright rectangle, the bottom edge along x: what SDL's software renderer draws as a copy.
    bool copyable() const { return bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x; }
    float minX() const { return std::min({bl.x, br.x, tl.x, tr.x}); }
    float maxX() const { return std::max({bl.x, br.x, tl.x, tr.x}); }
    float minY() const { return std::min({bl.y, br.y, tl.y, tr.y}); }
    float maxY() const { return std::max({bl.y, br.y, tl.y, tr.y}); }
};

inline Corners toPixels(const Quad& q, const AffineTransform& m) {
    auto put = [&m](const Vertex& v) {
        return P2{m.a * v.position.x + m.c * v.position.y + m.tx,
                  m.b * v.position.x + m.d * v.position.y + m.ty};
    };
    return Corners{put(q.bl), put(q.br), put(q.tl), put(q.tr)};
}

// The usual sprite, tile or fill picture: exactly an upright rectangle showing its picture unturned and
// the same way up, as many pixels as texels, inside the picture. It is what SDL copies, and its
// composite is an offset copy with nothing to solve: the target box (cut to the target, maybe empty)
// and the texel at its first corner. False for any other quad, which takes the general path.
struct PlainCopy {
    int x0, y0, x1, y1; // target pixels
    int sx, sy;         // the texel at (x0, y0)
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline bool plainCopyOf(const Corners& c, const Quad& quad, int pictureWidth, int pictureHeight, int width,
                        int height, PlainCopy& out) {
    if (!c.copyable())
        return false;
    // Not turned (the texture running up the bottom edge) and the same way up as the pixels.
    if (std::fabs(quad.br.u - quad.bl.u) < std::fabs(quad.br.v - quad.bl.v))
        return false;
    if ((quad.bl.u < quad.br.u) != (c.bl.x < c.br.x) || (quad.tl.v < quad.bl.v) != (c.tl.y < c.bl.y))
        return false;
    const float w = static_cast<float>(pictureWidth), h = static_cast<float>(pictureHeight);
    const float u0 = std::min({quad.bl.u, quad.br.u, quad.tl.u, quad.tr.u}) * w;
    const float u1 = std::max({quad.bl.u, quad.br.u, quad.tl.u, quad.tr.u}) * w;
    const float v0 = std::min({quad.bl.v, quad.br.v, quad.tl.v, quad.tr.v}) * h;
    const float v1 = std::max({quad.bl.v, quad.br.v, quad.tl.v, quad.tr.v}) * h;
    const int su0 = snapTexel(u0), su1 = snapTexel(u1), sv0 = snapTexel(v0), sv1 = snapTexel(v1);
    if (su0 < 0 || sv0 < 0 || su1 > pictureWidth || sv1 > pictureHeight)
        return false;
    int dx0, dy0, dx1, dy1;
    snapSpan(std::min(c.bl.x, c.br.x), std::max(c.bl.x, c.br.x), dx0, dx1);
    snapSpan(std::min(c.bl.y, c.tl.y), std::max(c.bl.y, c.tl.y), dy0, dy1);
    if (dx1 <= dx0 || dy1 <= dy0 || dx1 - dx0 != su1 - su0 || dy1 - dy0 != sv1 - sv0)
        return false;
    out.x0 = std::max(dx0, 0), out.y0 = std::max(dy0, 0);
    out.x1 = std::min(dx1, width), out.y1 = std::min(dy1, height);
    out.sx = su0 + out.x0 - dx0, out.sy = sv0 + out.y0 - dy0;
    return true;
}

} // namespace pixman_geometry

namespace {
using namespace pixman_geometry;

using pixel_modulate::modulatePremultiplied;

// The straight texels of a stretch, stretched into RGBA (one format on both sides: pixman's SIMD bilinear
// path), then modulated, premultiplied and put in the device's order at once: dw x dh in `stretched`.
void stretchStraight(std::vector<uint32_t>& stretched, const PixmanRenderDevice::Picture& picture,
                     const Affine& toTexels, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh,
                     const Color4B& color) {
    stretched.resize(static_cast<size_t>(dw) * dh);
    pixman_image_t* stretch = pixman_image_create_bits(PIXMAN_a8b8g8r8, dw, dh, stretched.data(), dw * 4);
    auto* straight = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(picture.straight));
    pixman_image_t* view = pixman_image_create_bits(PIXMAN_a8b8g8r8, sw, sh,
                                                    straight + sy * picture.width + sx, picture.width * 4);
    Affine toView = toTexels;
    toView.tx -= sx;
    toView.ty -= sy;
    setTransform(view, toView);
    pixman_image_set_filter(view, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(view, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, view, nullptr, stretch, dx, dy, 0, 0, 0, 0, dw, dh);
    pixman_image_unref(view);
    pixman_image_unref(stretch);
    modulatePremultiplied(reinterpret_cast<uint8_t*>(stretched.data()), stretched.size(), color);
}

} // namespace

PixmanRenderDevice::PixmanRenderDevice(int width, int height, SDL_Window* window) : window_(window) {
    unit_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &unitBits_, 4);
    pixman_image_set_filter(unit_, PIXMAN_FILTER_NEAREST, nullptr, 0);
    resize(width, height);
}

PixmanRenderDevice::~PixmanRenderDevice() {
    Texture2D::forgetDevice(this);
    for (pixman_image_t* mask : alphaMasks_) {
        if (mask)
            pixman_image_unref(mask);
    }
    if (unit_)
        pixman_image_unref(unit_);
    if (target_)
        pixman_image_unref(target_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool PixmanRenderDevice::resize(int width, int height) {
    if (target_ && width == width_ && height == height_)
        return true;
    if (width <= 0 || height <= 0)
        return false;
    pixman_image_t* image = nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    image = pixman_image_create_bits(kFormat, width, height, pixels.data(), width * 4);
    if (!image) {
        log("render: %dx%d compositing target could not be made", width, height);
        return false;
    }
    if (target_)
        pixman_image_unref(target_);
    target_ = image;
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    backdrop_ = Backdrop{};
    tilesX_ = (width + kTile - 1) / kTile, tilesY_ = (height + kTile - 1) / kTile;
    drawn_.assign(static_cast<size_t>(tilesX_) * tilesY_, 0);
    return true;
}

Size PixmanRenderDevice::getPixelSize() const {
    if (window_) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return Size(static_cast<float>(w), static_cast<float>(h));
    }
    return Size(static_cast<float>(width_), static_cast<float>(height_));
}

void PixmanRenderDevice::beginFrame(const Color4B& clear) {
    if (window_) {
        Size size = getPixelSize();
        resize(static_cast<int>(size.width), static_cast<int>(size.height));
    }
    pixman_image_set_clip_region32(target_, nullptr);
    clearColor_ = premultipliedColor(clear);
    clearPending_ = true;
    drawCalls_ = 0;
}

void PixmanRenderDevice::clearIfPending() {
    if (!clearPending_)
        return;
    clearPending_ = false;
    backdrop_ = Backdrop{}; // every pixel drawn anew
    pixman_image_set_clip_region32(target_, nullptr);
    pixman_box32_t box{0, 0, width_, height_};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &clearColor_, 1, &box);
}

int PixmanRenderDevice::coveringQuad(const RenderQueue& queue, const AffineTransform& m) {
    // The first quad that reaches the target (those before it lie wholly beyond its edges: the parts of a
    // map larger than the screen) must overwrite every pixel of it.
    const auto& quads = queue.getQuads();
    const float margin = 2; // beyond any pixel a quad there could touch, however it is snapped
    const float w = static_cast<float>(width_) + margin, h = static_cast<float>(height_) + margin;
    int looked = 0;
    for (const auto& run : queue.getRuns()) {
        for (uint32_t q = run.firstQuad; q < run.firstQuad + run.quadCount; ++q) {
            const Corners c = toPixels(quads[q], m);
            if (c.maxX() <= -margin || c.maxY() <= -margin || c.minX() >= w || c.minY() >= h) {
                if (++looked > 64)
                    return -1;
                continue;
            }
            if (!run.texture || run.clip >= 0)
                return -1;
            auto* picture = static_cast<Picture*>(run.texture->handleFor(this));
            const Color4B& color = quads[q].bl.color;
            // Drawn as a plain copy (SRC) at full colour: every pixel of its box is the picture's.
            pixman_op_t op = opFor(run.blend);
            if (!picture || color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255 ||
                !(op == PIXMAN_OP_SRC || (op == PIXMAN_OP_OVER && picture->opaque)))
                return -1;
            PlainCopy plain;
            const bool covers =
                plainCopyOf(c, quads[q], picture->width, picture->height, width_, height_, plain) &&
                plain.x0 == 0 && plain.y0 == 0 && plain.x1 == width_ && plain.y1 == height_;
            return covers ? static_cast<int>(q) : -1;
        }
    }
    return -1;
}

void PixmanRenderDevice::markBox(int x0, int y0, int x1, int y1) {
    // Boxes are cut to the target by their callers.
    const int tx1 = (x1 + kTile - 1) / kTile, ty1 = (y1 + kTile - 1) / kTile;
    for (int ty = y0 / kTile; ty < ty1; ++ty) {
        uint8_t* tiles = drawn_.data() + ty * tilesX_;
        for (int tx = x0 / kTile; tx < tx1; ++tx)
            tiles[tx] = 1;
    }
}

void PixmanRenderDevice::markDrawn(const Corners& c) {
    // Every pixel a quad could touch, however it is snapped or sampled.
    const float x0 = std::max(0.0f, heldPixel(c.minX()) - 1), y0 = std::max(0.0f, heldPixel(c.minY()) - 1);
    const float x1 = std::min(static_cast<float>(width_), heldPixel(c.maxX()) + 2);
    const float y1 = std::min(static_cast<float>(height_), heldPixel(c.maxY()) + 2);
    if (x1 > x0 && y1 > y0)
        markBox(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::ceil(x1)),
                static_cast<int>(std::ceil(y1)));
}

void PixmanRenderDevice::drawBackdrop(const Quad& quad, Picture& picture, const AffineTransform& m) {
    PlainCopy plain;
    plainCopyOf(toPixels(quad, m), quad, picture.width, picture.height, width_, height_, plain);
    const Backdrop now{&picture, picture.serial, plain.sx, plain.sy};
    if (!(now == backdrop_)) {
        backdrop_ = now;
        std::fill(drawn_.begin(), drawn_.end(), 0);
        drawPlain(plain, picture, PIXMAN_OP_SRC, quad.bl.color);
        return;
    }
    // The same backdrop as the last frame's: the target still holds it except where that frame drew over
    // it, so only those tiles are laid again (a run of tiles a row at a time).
    for (int ty = 0; ty < tilesY_; ++ty) {
        uint8_t* tiles = drawn_.data() + ty * tilesX_;
        for (int tx = 0; tx < tilesX_;) {
            if (!tiles[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesX_ && tiles[end])
                tiles[end++] = 0;
            const int x0 = tx * kTile, x1 = std::min(width_, end * kTile);
            const int y0 = ty * kTile, y1 = std::min(height_, y0 + kTile);
            for (int y = y0; y < y1; ++y) {
                std::memcpy(pixels_.data() + static_cast<ptrdiff_t>(y) * width_ + x0,
                            picture.bits.data() + static_cast<ptrdiff_t>(plain.sy + y) * picture.width +
                                plain.sx + x0,
                            static_cast<size_t>(x1 - x0) * 4);
            }
            tx = end;
        }
    }
}

void PixmanRenderDevice::setClip(int clip, const RenderQueue& queue, const AffineTransform& m) {
    clip_ = pixman_box32_t{0, 0, width_, height_};
    if (clip < 0) {
        pixman_image_set_clip_region32(target_, nullptr);
        return;
    }
    // The same whole-pixel rectangle the SDL device clips to.
    Rect r = m.applyToRect(queue.getClipRects()[clip]);
    int x0 = static_cast<int>(std::floor(r.minX() + 0.5f)),
        y0 = static_cast<int>(std::floor(r.minY() + 0.5f));
    int x1 = static_cast<int>(std::floor(r.maxX() + 0.5f)),
        y1 = static_cast<int>(std::floor(r.maxY() + 0.5f));
    pixman_region32_t region;
    pixman_region32_init_rect(&region, x0, y0, static_cast<unsigned>(std::max(0, x1 - x0)),
                              static_cast<unsigned>(std::max(0, y1 - y0)));
    pixman_image_set_clip_region32(target_, &region);
    pixman_region32_fini(&region);
    clip_ = pixman_box32_t{std::max(x0, 0), std::max(y0, 0), std::min(x1, width_), std::min(y1, height_)};
}

void PixmanRenderDevice::submit(const RenderQueue& queue, const AffineTransform& m) {
    drawCalls_ = 0;
    // A frame that starts by covering the target needs no clear; it is the backdrop (below).
    const int cover = clearPending_ ? coveringQuad(queue, m) : -1;
    if (cover >= 0)
        clearPending_ = false;
    clearIfPending();
    const auto& quads = queue.getQuads();
    int lastClip = -1;
    pixman_image_set_clip_region32(target_, nullptr);
    clip_ = pixman_box32_t{0, 0, width_, height_};
    for (const auto& run : queue.getRuns()) {
        Picture* picture = nullptr;
        if (run.texture) {
            picture = static_cast<Picture*>(run.texture->handleFor(this));
            if (!picture)
                continue;
        }
        if (run.clip != lastClip) {
            setClip(run.clip, queue, m);
            lastClip = run.clip;
        }
        pixman_op_t op = opFor(run.blend);
        for (uint32_t q = run.firstQuad; q < run.firstQuad + run.quadCount; ++q) {
            if (static_cast<int>(q) == cover)
                drawBackdrop(quads[q], *picture, m);
            else if (picture)
                drawQuad(quads[q], *picture, op, m);
            else
                fillQuad(quads[q], op, m);
        }
        ++drawCalls_;
    }
    if (lastClip != -1)
        pixman_image_set_clip_region32(target_, nullptr);
}

void PixmanRenderDevice::fillQuad(const Quad& quad, pixman_op_t op, const AffineTransform& m) {
    Corners c = toPixels(quad, m);
    const Color4B& color = quad.bl.color;
    if (color.a == 0 && op != PIXMAN_OP_SRC)
        return;
    if (backdrop_.picture)
        markDrawn(c);
    pixman_color_t pc = premultipliedColor(color);
    if (c.upright()) {
        int x0, x1, y0, y1;
        snapSpan(c.minX(), c.maxX(), x0, x1);
        snapSpan(c.minY(), c.maxY(), y0, y1);
        // pixman fills a box wherever it lies (only a clip region limits it): the box is cut to the
        // target first, or a fill larger than the frame writes outside its pixels.
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, width_), y1 = std::min(y1, height_);
        if (x1 <= x0 || y1 <= y0)
            return;
        pixman_box32_t box{x0, y0, x1, y1};
        pixman_image_fill_boxes(op, target_, &pc, 1, &box);
        return;
    }
    // A turned fill: the solid colour through a mask that is opaque exactly where pixel centres fall
    // inside the quad (the unit picture stretched over it, transparent outside).
    Affine toUnit;
    if (!solve(c.bl, c.br, c.tl, P2{0, 0}, P2{1, 0}, P2{0, 1}, toUnit))
        return;
    // Only the part on the target is composited.
    int x0 = std::max(0, static_cast<int>(std::floor(heldPixel(c.minX()))));
    int y0 = std::max(0, static_cast<int>(std::floor(heldPixel(c.minY()))));
    int x1 = std::min(width_, static_cast<int>(std::ceil(heldPixel(c.maxX()))));
    int y1 = std::min(height_, static_cast<int>(std::ceil(heldPixel(c.maxY()))));
    if (x1 <= x0 || y1 <= y0)
        return;
    setTransform(unit_, toUnit);
    pixman_image_t* solid = pixman_image_create_solid_fill(&pc);
    pixman_image_composite32(op == PIXMAN_OP_SRC ? PIXMAN_OP_OVER : op, solid, unit_, target_, 0, 0, x0, y0,
                             x0, y0, x1 - x0, y1 - y0);
    pixman_image_unref(solid);
}

pixman_image_t* PixmanRenderDevice::alphaMask(uint8_t alpha) {
    pixman_image_t*& mask = alphaMasks_[alpha];
    if (!mask) {
        pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
        mask = pixman_image_create_solid_fill(&c);
    }
    return mask;
}

pixman_image_t* PixmanRenderDevice::tinted(Picture& picture, int x, int y, int w, int h,
                                           const Color4B& color) {
    scratch_.resize(static_cast<size_t>(w) * h);
    pixman_image_t* copy = pixman_image_create_bits(kFormat, w, h, scratch_.data(), w * 4);
    // Per-channel multipliers (component alpha): colour times opacity for r, g, b and opacity for alpha,
    // which gives the premultiplied tinted texel.
    auto scaled = [&](uint8_t v) { return static_cast<uint16_t>((v * color.a + 127) / 255 * 257); };
    pixman_color_t mc{scaled(color.r), scaled(color.g), scaled(color.b),
                      static_cast<uint16_t>(color.a * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&mc);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, picture.image, mask, copy, x, y, 0, 0, 0, 0, w, h);
    pixman_image_unref(mask);
    return copy;
}

bool PixmanRenderDevice::blitRows(const uint32_t* src, int stride, int x, int y, int w, int h, pixman_op_t op,
                                  uint8_t opacity) {
#if defined(TD_PIXEL_OVER_ROWS)
    if (op != PIXMAN_OP_OVER && !(op == PIXMAN_OP_SRC && opacity == 255))
        return false;
    const int x0 = std::max(x, clip_.x1), y0 = std::max(y, clip_.y1);
    const int x1 = std::min(x + w, clip_.x2), y1 = std::min(y + h, clip_.y2);
    if (x1 <= x0 || y1 <= y0)
        return true; // wholly outside the clip: nothing to draw
    const uint32_t* in = src + static_cast<ptrdiff_t>(y0 - y) * stride + (x0 - x);
    uint32_t* out = pixels_.data() + static_cast<ptrdiff_t>(y0) * width_ + x0;
    const int count = x1 - x0;
    for (int row = y0; row < y1; ++row, in += stride, out += width_) {
        if (op == PIXMAN_OP_SRC)
            std::memcpy(out, in, static_cast<size_t>(count) * 4);
        else
            pixel_over::overRow(out, in, count, opacity);
    }
    return true;
#else
    (void)src, (void)stride, (void)x, (void)y, (void)w, (void)h, (void)op, (void)opacity;
    return false;
#endif
}

bool PixmanRenderDevice::sampleRows(const pixel_sample::Texels& texels, const Affine& toView,
                                    pixel_sample::Filter filter, pixel_sample::Edge edge, int x0, int y0,
                                    int x1, int y1, pixman_op_t op, uint8_t opacity,
                                    const Color4B* straight) {
#if defined(TD_PIXEL_OVER_ROWS)
    if (op != PIXMAN_OP_OVER && !(op == PIXMAN_OP_SRC && opacity == 255))
        return false;
    pixman_transform fixed;
    if (!fixedOf(toView, fixed))
        return false;
    const pixel_sample::FixedMap map{fixed.matrix[0][0], fixed.matrix[0][1], fixed.matrix[0][2],
                                     fixed.matrix[1][0], fixed.matrix[1][1], fixed.matrix[1][2]};
    x0 = std::max(x0, clip_.x1), y0 = std::max(y0, clip_.y1);
    x1 = std::min(x1, clip_.x2), y1 = std::min(y1, clip_.y2);
    if (x1 <= x0 || y1 <= y0)
        return true; // wholly outside the clip: nothing to draw
    const int count = x1 - x0;
    if (!pixel_sample::rowFits(map, x0, y0, count) || !pixel_sample::rowFits(map, x0, y1 - 1, count))
        return false; // beyond pixman's fixed point: its own composite decides
    row_.resize(static_cast<size_t>(count));
    sampler_.reset(texels, map, filter, edge, x0, count);
    for (int y = y0; y < y1; ++y) {
        int first = 0, last = 0;
        sampler_.row(y, row_.data(), first, last);
        uint32_t* out = pixels_.data() + static_cast<ptrdiff_t>(y) * width_ + x0;
        if (straight) // a stretch of straight texels: modulated and premultiplied as SDL blends it
            modulatePremultiplied(reinterpret_cast<uint8_t*>(row_.data() + first),
                                  static_cast<size_t>(last - first), *straight);
        if (op == PIXMAN_OP_SRC) {
            std::fill(row_.begin(), row_.begin() + first, 0u);
            std::fill(row_.begin() + last, row_.end(), 0u);
            std::memcpy(out, row_.data(), static_cast<size_t>(count) * 4);
        } else {
            pixel_over::overRow(out + first, row_.data() + first, last - first, opacity);
        }
    }
    return true;
#else
    (void)texels, (void)toView, (void)filter, (void)edge, (void)x0, (void)y0, (void)x1, (void)y1, (void)op;
    (void)opacity, (void)straight;
    return false;
#endif
}

void PixmanRenderDevice::drawPlain(const PlainCopy& plain, Picture& picture, pixman_op_t op,
                                   const Color4B& color) {
    const int w = plain.x1 - plain.x0, h = plain.y1 - plain.y0;
    bool tint = color.r != 255 || color.g != 255 || color.b != 255;
    if (tint) { // the tinted texels first, as SDL's colour mods
        pixman_image_t* source = tinted(picture, plain.sx, plain.sy, w, h, color);
        if (!blitRows(scratch_.data(), w, plain.x0, plain.y0, w, h, op, 255))
            pixman_image_composite32(op, source, nullptr, target_, 0, 0, 0, 0, plain.x0, plain.y0, w, h);
        pixman_image_unref(source);
        return;
    }
    // An opaque picture at full opacity covers what is below: a plain copy of rows (maps, backgrounds).
    if (op == PIXMAN_OP_OVER && picture.opaque && color.a == 255)
        op = PIXMAN_OP_SRC;
    if (blitRows(picture.bits.data() + static_cast<ptrdiff_t>(plain.sy) * picture.width + plain.sx,
                 picture.width, plain.x0, plain.y0, w, h, op, color.a))
        return;
    pixman_image_composite32(op, picture.image, color.a != 255 ? alphaMask(color.a) : nullptr, target_,
                             plain.sx, plain.sy, 0, 0, plain.x0, plain.y0, w, h);
}

void PixmanRenderDevice::drawQuad(const Quad& quad, Picture& picture, pixman_op_t op,
                                  const AffineTransform& m) {
    const Color4B& color = quad.bl.color;
    if (color.a == 0 && op != PIXMAN_OP_SRC)
        return;
    Corners c = toPixels(quad, m);
    PlainCopy plain;
    if (plainCopyOf(c, quad, picture.width, picture.height, width_, height_, plain)) {
        if (!plain.empty()) {
            if (backdrop_.picture) // the tiles to lay again next frame (none without a backdrop)
                markBox(plain.x0, plain.y0, plain.x1, plain.y1);
            drawPlain(plain, picture, op, color);
        }
        return;
    }
    if (backdrop_.picture)
        markDrawn(c);
    auto texel = [&picture](const Vertex& v) {
        return P2{v.u * static_cast<float>(picture.width), v.v * static_cast<float>(picture.height)};
    };
    // The source rectangle in whole texels, inside the picture.
    P2 t[4] = {texel(quad.bl), texel(quad.br), texel(quad.tl), texel(quad.tr)};
    float u0 = t[0].x, u1 = t[0].x, v0 = t[0].y, v1 = t[0].y;
    for (const P2& p : t) {
        u0 = std::min(u0, p.x), u1 = std::max(u1, p.x), v0 = std::min(v0, p.y), v1 = std::max(v1, p.y);
    }
    const int su0 = snapTexel(u0), su1 = snapTexel(u1), sv0 = snapTexel(v0), sv1 = snapTexel(v1);
    int sx0 = std::clamp(su0, 0, picture.width), sx1 = std::clamp(su1, 0, picture.width);
    int sy0 = std::clamp(sv0, 0, picture.height), sy1 = std::clamp(sv1, 0, picture.height);
    int sw = sx1 - sx0, sh = sy1 - sy0;
    if (sw <= 0 || sh <= 0)
        return;

    // SDL copies a quad only when it is exactly an upright rectangle and its picture is not turned (the
    // texture running up the bottom edge: a rotated frame, a diagonal tile); everything else goes through
    // its triangles.
    bool turned = std::fabs(quad.br.u - quad.bl.u) < std::fabs(quad.br.v - quad.bl.v);
    if (!c.copyable() || turned) {
        drawTurned(c, quad, picture, op);
        return;
    }

    int dx0, dy0, dx1, dy1;
    snapSpan(c.minX(), c.maxX(), dx0, dx1);
    snapSpan(c.minY(), c.maxY(), dy0, dy1);
    if (dx1 <= dx0 || dy1 <= dy0)
        return;
    bool tint = color.r != 255 || color.g != 255 || color.b != 255;
    pixman_image_t* mask = !tint && color.a != 255 ? alphaMask(color.a) : nullptr;
    // An opaque picture at full opacity covers what is below: a plain copy of rows (maps, backgrounds).
    if (op == PIXMAN_OP_OVER && picture.opaque && !tint && color.a == 255)
        op = PIXMAN_OP_SRC;

    // The snapped rectangle's corners go to the whole texels the unsnapped ones reached.
    Affine toTexels;
    if (!solve(c.bl, c.br, c.tl, t[0], t[1], t[2], toTexels))
        return;
    float x0 = c.minX(), x1 = c.maxX(), y0 = c.minY(), y1 = c.maxY();
    P2 t00 = toTexels.apply(x0, y0), t10 = toTexels.apply(x1, y0), t01 = toTexels.apply(x0, y1);
    auto whole = [](P2 p) {
        return P2{static_cast<float>(snapTexel(p.x)), static_cast<float>(snapTexel(p.y))};
    };
    auto fx = [](int v) { return static_cast<float>(v); };
    if (!solve(P2{fx(dx0), fx(dy0)}, P2{fx(dx1), fx(dy0)}, P2{fx(dx0), fx(dy1)}, whole(t00), whole(t10),
               whole(t01), toTexels))
        return;
    dx0 = std::max(dx0, 0), dy0 = std::max(dy0, 0);
    dx1 = std::min(dx1, width_), dy1 = std::min(dy1, height_);
    if (dx1 <= dx0 || dy1 <= dy0)
        return;

    // A plain copy: same size, same way up, whole-pixel offset. pixman's fastest paths.
    auto is = [](double v, double want) { return std::fabs(v - want) < 1e-6; };
    bool copy = is(toTexels.a, 1) && is(toTexels.d, 1) && is(toTexels.b, 0) && is(toTexels.c, 0);
    if (copy && !tint) {
        int sx = static_cast<int>(std::lround(toTexels.tx)) + dx0;
        int sy = static_cast<int>(std::lround(toTexels.ty)) + dy0;
        pixman_image_composite32(op, picture.image, mask, target_, sx, sy, 0, 0, dx0, dy0, dx1 - dx0,
                                 dy1 - dy0);
        return;
    }
    bool scaled = !is(std::fabs(toTexels.a), 1) || !is(std::fabs(toTexels.d), 1);
    Affine toView = toTexels;
    toView.tx -= sx0;
    toView.ty -= sy0;
    if (picture.smooth && scaled && !(picture.opaque && !tint && color.a == 255)) {
        const int dw = dx1 - dx0, dh = dy1 - dy0;
        const pixel_sample::Texels straight{reinterpret_cast<const uint32_t*>(picture.straight) +
                                                static_cast<ptrdiff_t>(sy0) * picture.width + sx0,
                                            picture.width, sw, sh};
        if (sampleRows(straight, toView, pixel_sample::Filter::Bilinear, pixel_sample::Edge::Clamp, dx0, dy0,
                       dx1, dy1, op, 255, &color))
            return;
        stretchStraight(stretched_, picture, toTexels, sx0, sy0, sw, sh, dx0, dy0, dw, dh, color);
        if (!blitRows(stretched_.data(), dw, dx0, dy0, dw, dh, op, 255)) {
            pixman_image_t* out = pixman_image_create_bits(kFormat, dw, dh, stretched_.data(), dw * 4);
            pixman_image_composite32(op, out, nullptr, target_, 0, 0, 0, 0, dx0, dy0, dw, dh);
            pixman_image_unref(out);
        }
        return;
    }
    // Flipped, scaled with nearest filtering, or an opaque picture scaled plainly (straight and premultiplied
    // filtering agree): the frame's texels through the mapping, edges clamped to the frame so neighbouring
    // atlas frames never bleed in.
    const bool bilinear = picture.smooth && scaled;
    pixman_image_t* source = tint ? tinted(picture, sx0, sy0, sw, sh, color) : nullptr;
    const pixel_sample::Texels texels =
        tint ? pixel_sample::Texels{scratch_.data(), sw, sw, sh}
             : pixel_sample::Texels{picture.bits.data() + static_cast<ptrdiff_t>(sy0) * picture.width + sx0,
                                    picture.width, sw, sh};
    if (sampleRows(texels, toView, bilinear ? pixel_sample::Filter::Bilinear : pixel_sample::Filter::Nearest,
                   pixel_sample::Edge::Clamp, dx0, dy0, dx1, dy1, op, tint ? 255 : color.a, nullptr)) {
        if (source)
            pixman_image_unref(source);
        return;
    }
    if (!source)
        source = pixman_image_create_bits(kFormat, sw, sh, picture.bits.data() + sy0 * picture.width + sx0,
                                          picture.width * 4);
    setTransform(source, toView);
    pixman_image_set_filter(source, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(op, source, mask, target_, dx0, dy0, 0, 0, dx0, dy0, dx1 - dx0, dy1 - dy0);
    pixman_image_unref(source);
}

void PixmanRenderDevice::drawTurned(const pixman_geometry::Corners& c, const Quad& quad, Picture& picture,
                                    pixman_op_t op) {
    // A turned node: one composite of the frame's texels through one affine mapping, sampled with the
    // picture's filter, from a view that is transparent beyond its edges. The texel corners are SDL's:
    // whole texels, the far ones pulled in by one (where the frame is more than one texel across), and the
    // view ends at those pulled-in corners, so a pixel centre inside the quad maps into the view and one
    // outside beyond an edge: the composite covers the pixels the quad holds. An upright quad (a rotated
    // frame, a diagonal tile) takes SDL's truncated corners too, a rectangle that both of SDL's triangles
    // map alike: the very pixels and texels SDL draws. A quad turned by another angle keeps its exact
    // corners (truncated, they would no longer make a parallelogram): its edges may differ from SDL's by a
    // pixel, and inside it shows the texel SDL shows or a neighbour.
    const Vertex* v[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    int tx[4], ty[4];
    for (int i = 0; i < 4; ++i) {
        tx[i] = std::clamp(snapTexel(v[i]->u * static_cast<float>(picture.width)), 0, picture.width);
        ty[i] = std::clamp(snapTexel(v[i]->v * static_cast<float>(picture.height)), 0, picture.height);
    }
    const int minX = *std::min_element(tx, tx + 4), maxX = *std::max_element(tx, tx + 4);
    const int minY = *std::min_element(ty, ty + 4), maxY = *std::max_element(ty, ty + 4);
    const bool pullX = maxX - minX > 1, pullY = maxY - minY > 1;
    const int vw = pullX ? maxX - minX - 1 : maxX - minX, vh = pullY ? maxY - minY - 1 : maxY - minY;
    if (vw <= 0 || vh <= 0)
        return;
    P2 t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = P2{static_cast<float>((pullX && tx[i] == maxX ? tx[i] - 1 : tx[i]) - minX),
                  static_cast<float>((pullY && ty[i] == maxY ? ty[i] - 1 : ty[i]) - minY)};
    }
    const bool upright = c.upright();
    auto placed = [upright](P2 p) {
        return upright ? P2{std::trunc(heldPixel(p.x)), std::trunc(heldPixel(p.y))} : p;
    };
    const P2 p[4] = {placed(c.bl), placed(c.br), placed(c.tl), placed(c.tr)};
    Affine toView;
    if (!solve(p[0], p[1], p[2], t[0], t[1], t[2], toView))
        return;
    toView.tx += kFloorNudge; // floor of the texel, as SDL's integer division
    toView.ty += kFloorNudge;
    auto low = [](float a, float b, float c2, float d) { return std::min({a, b, c2, d}); };
    auto high = [](float a, float b, float c2, float d) { return std::max({a, b, c2, d}); };
    int x0 = std::max(0, static_cast<int>(std::floor(heldPixel(low(p[0].x, p[1].x, p[2].x, p[3].x)))));
    int y0 = std::max(0, static_cast<int>(std::floor(heldPixel(low(p[0].y, p[1].y, p[2].y, p[3].y)))));
    int x1 =
        std::min(width_, static_cast<int>(std::ceil(heldPixel(high(p[0].x, p[1].x, p[2].x, p[3].x)))) + 1);
    int y1 =
        std::min(height_, static_cast<int>(std::ceil(heldPixel(high(p[0].y, p[1].y, p[2].y, p[3].y)))) + 1);
    if (x1 <= x0 || y1 <= y0)
        return;
    const Color4B& color = quad.bl.color;
    const bool tint = color.r != 255 || color.g != 255 || color.b != 255;
    // As SDL's colour mods, a tint is applied to the texels first.
    pixman_image_t* source = tint ? tinted(picture, minX, minY, vw, vh, color) : nullptr;
    const bool bilinear = picture.smooth && !upright;
    const pixel_sample::Texels texels =
        tint ? pixel_sample::Texels{scratch_.data(), vw, vw, vh}
             : pixel_sample::Texels{picture.bits.data() + static_cast<ptrdiff_t>(minY) * picture.width + minX,
                                    picture.width, vw, vh};
    // Outside the quad the view is transparent: an opaque quad blends, so what is around it stays.
    const pixman_op_t over = op == PIXMAN_OP_SRC ? PIXMAN_OP_OVER : op;
    if (sampleRows(texels, toView, bilinear ? pixel_sample::Filter::Bilinear : pixel_sample::Filter::Nearest,
                   pixel_sample::Edge::Transparent, x0, y0, x1, y1, over, tint ? 255 : color.a, nullptr)) {
        if (source)
            pixman_image_unref(source);
        return;
    }
    if (!source)
        source = pixman_image_create_bits(kFormat, vw, vh, picture.bits.data() + minY * picture.width + minX,
                                          picture.width * 4);
    pixman_image_t* mask = !tint && color.a != 255 ? alphaMask(color.a) : nullptr;
    setTransform(source, toView);
    pixman_image_set_filter(source, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(over, source, mask, target_, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    pixman_image_unref(source);
}

void PixmanRenderDevice::present() {
    clearIfPending();
    if (!window_)
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w != width_ || surface->h != height_)
        return; // resized since the frame was drawn: the next frame fits
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), width_ * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    SDL_UpdateWindowSurface(window_);
}

std::vector<uint8_t> PixmanRenderDevice::readPixels() {
    clearIfPending();
    std::vector<uint8_t> out(pixels_.size() * 4);
    // The target is premultiplied B, G, R, A; readers get straight R, G, B, A, as from the SDL surface.
    const auto* in = reinterpret_cast<const uint8_t*>(pixels_.data());
    for (size_t i = 0; i < out.size(); i += 4) {
        uint8_t a = in[i + 3];
        out[i + 0] = in[i + 2], out[i + 1] = in[i + 1], out[i + 2] = in[i + 0], out[i + 3] = a;
        if (a == 255 || a == 0)
            continue;
        for (int k = 0; k < 3; ++k)
            out[i + k] = static_cast<uint8_t>(std::min(255, (out[i + k] * 255 + a / 2) / a));
    }
    return out;
}

PixmanRenderDevice::Picture::~Picture() {
    if (image)
        pixman_image_unref(image);
}

DeviceTexture* PixmanRenderDevice::createTexture(int width, int height, const uint8_t* rgba) {
    auto picture = std::make_unique<Picture>();
    picture->width = width;
    picture->height = height;
    picture->bits.resize(static_cast<size_t>(width) * height);
    picture->straight = rgba; // the texture's own pixels: no second straight copy
    picture->serial = ++uploads_;
    // Premultiplied and in the device's byte order, once: composites never convert. Modulating by white
    // is exactly that (c * 255 / 255 = c).
    size_t pixels = picture->bits.size();
    auto* out = reinterpret_cast<uint8_t*>(picture->bits.data());
    std::memcpy(out, rgba, pixels * 4);
    modulatePremultiplied(out, pixels, Color4B{255, 255, 255, 255});
    uint8_t all = 255;
    for (size_t i = 3; i < pixels * 4; i += 4)
        all &= rgba[i];
    picture->opaque = all == 255;
    picture->image = pixman_image_create_bits(kFormat, width, height, picture->bits.data(), width * 4);
    if (!picture->image) {
        log("render: %dx%d texture could not be made", width, height);
        return nullptr;
    }
    return picture.release();
}

void PixmanRenderDevice::destroyTexture(DeviceTexture* texture) {
    delete static_cast<Picture*>(texture);
}

void PixmanRenderDevice::setTextureSmooth(DeviceTexture* texture, bool smooth) {
    static_cast<Picture*>(texture)->smooth = smooth;
}

} // namespace eng
