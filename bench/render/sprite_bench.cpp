// Side-by-side frame times for N moving, half-transparent sprites at 960x640 (vsync off), all in one run,
// on two pictures (32x32 atlas cells and 26x37 "bunnies", see sprite_scene.h).
//
// Off screen (default): our layer (a sprite batch: node visit, queue, device submit) on the pixman device
// and on SDL's software device, the same quads as one raw SDL_RenderGeometry call on SDL's software
// renderer, the same sprites as one pixman_image_composite32 each (pixman alone), the same quads queued
// straight from the movers and submitted to the pixman device (the device alone: what it adds to pixman,
// without the node tree), and two AVX2 "over" blends of the same quads into a premultiplied buffer:
// an exact one (x / 255 rounded, skipping or copying uniform groups of pixels) and the machine's limit
// for this work, a branch-free approximate one (x >> 8).
// --window, after that in the same run: our layer through SDL's accelerated renderer in a real window, the
// same quads as one raw SDL_RenderGeometry call on the same renderer, and the SFML vertex-array peer
// (bench/peers) when built.
// --only CONTENDER atlas|bunny N [frames]: that one contender alone, for a profiler (perf record); it prints
// its p50 / p99. Contenders: ours-pixman, ours-sdl, raw-sdl, pixman-alone, avx2-exact, avx2-approx,
// device-alone.
// Usage: bench_render [frames] [--window] | bench_render --only CONTENDER atlas|bunny N [frames]
#include <SDL.h>
#include <immintrin.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/node.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/texture.h"
#include "sprite_scene.h"

using namespace eng;
using namespace bench;

namespace {

std::vector<uint8_t> pixelsOf(Kind kind) {
    return kind == Kind::Atlas ? atlasPixels() : bunnyPixels();
}

using Frame = std::function<void()>;

// Our layer on the given device (kept alive by the frame).
Frame ours(Kind kind, int n, std::shared_ptr<RenderDevice> device) {
    struct State {
        std::shared_ptr<RenderDevice> device;
        RefPtr<Texture2D> texture;
        RefPtr<Node> root;
        std::vector<Mover> m;
        std::vector<Sprite*> sprites;
        RenderQueue queue;
        AffineTransform toPixels;
    };
    auto st = std::make_shared<State>();
    st->device = std::move(device);
    Cut whole = cutOf(kind, Mover{});
    st->texture = Texture2D::createWithPixels(whole.texW, whole.texH, pixelsOf(kind));
    // Drawn 1:1: nearest filtering, as raw SDL's and SFML's textures default to (on a GPU linear costs more).
    st->texture->setAliasTexParameters();
    st->root = Node::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(st->texture, n);
    st->root->addChild(batch);
    st->m = movers(n);
    for (const Mover& s : st->m) {
        Cut c = cutOf(kind, s);
        Sprite* sprite =
            Sprite::createWithTexture(st->texture, Rect(static_cast<float>(c.x), static_cast<float>(c.y),
                                                        static_cast<float>(c.w), static_cast<float>(c.h)));
        batch->addChild(sprite);
        st->sprites.push_back(sprite);
    }
    AutoreleasePool::instance().drain();
    Size pixels = st->device->getPixelSize();
    st->toPixels = AffineTransform{pixels.width / kW, 0, 0, -pixels.height / kH, 0, pixels.height};
    return [st] {
        step(st->m, 1.0f / 60);
        for (size_t i = 0; i < st->m.size(); ++i)
            st->sprites[i]->setPosition(st->m[i].x, st->m[i].y);
        st->queue.clear();
        st->root->visit(st->queue, AffineTransform::identity());
        st->device->beginFrame(Color4B{0, 0, 0, 255});
        st->device->submit(st->queue, st->toPixels);
        st->device->present();
    };
}

// The device alone: the same quads written straight into a render queue each frame (no node tree, as
// pixman alone has none) and submitted to the pixman device. Against pixman alone, what the device adds.
Frame deviceAlone(Kind kind, int n) {
    struct State {
        std::shared_ptr<RenderDevice> device;
        RefPtr<Texture2D> texture;
        std::vector<Mover> m;
        RenderQueue queue;
        AffineTransform toPixels;
    };
    auto st = std::make_shared<State>();
    st->device = RenderDevice::createHeadless(kW, kH, RendererKind::Pixman);
    Cut whole = cutOf(kind, Mover{});
    st->texture = Texture2D::createWithPixels(whole.texW, whole.texH, pixelsOf(kind));
    st->texture->setAliasTexParameters();
    st->m = movers(n);
    st->toPixels = AffineTransform{1, 0, 0, -1, 0, static_cast<float>(kH)};
    return [st, kind] {
        step(st->m, 1.0f / 60);
        st->queue.clear();
        const Color4B white{255, 255, 255, 255};
        for (const Mover& s : st->m) {
            Cut c = cutOf(kind, s);
            float u0 = static_cast<float>(c.x) / c.texW, u1 = static_cast<float>(c.x + c.w) / c.texW;
            float v0 = static_cast<float>(c.y) / c.texH, v1 = static_cast<float>(c.y + c.h) / c.texH;
            float x0 = s.x - c.w / 2.0f, x1 = x0 + c.w, y0 = s.y - c.h / 2.0f, y1 = y0 + c.h;
            Quad q{{{x0, y0}, white, u0, v1},
                   {{x1, y0}, white, u1, v1},
                   {{x0, y1}, white, u0, v0},
                   {{x1, y1}, white, u1, v0}};
            st->queue.addQuad(st->texture, BlendMode::Alpha, q);
        }
        st->device->beginFrame(Color4B{0, 0, 0, 255});
        st->device->submit(st->queue, st->toPixels);
        st->device->present();
    };
}

// The same quads straight to an SDL renderer: one SDL_RenderGeometry call per frame. The renderer is
// the caller's; the texture goes with the frame.
Frame rawGeometry(Kind kind, int n, SDL_Renderer* renderer) {
    struct State {
        SDL_Renderer* renderer;
        SDL_Texture* texture;
        std::vector<Mover> m;
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        float sx, sy;
        ~State() { SDL_DestroyTexture(texture); }
    };
    auto st = std::make_shared<State>();
    Cut whole = cutOf(kind, Mover{});
    auto px = pixelsOf(kind);
    st->renderer = renderer;
    st->texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, whole.texW, whole.texH);
    SDL_UpdateTexture(st->texture, nullptr, px.data(), whole.texW * 4);
    SDL_SetTextureBlendMode(st->texture, SDL_BLENDMODE_BLEND);
    int outW = kW, outH = kH;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    st->sx = static_cast<float>(outW) / kW, st->sy = static_cast<float>(outH) / kH;
    st->m = movers(n);
    st->v.resize(n * 4);
    st->idx.resize(n * 6);
    for (int q = 0; q < n; ++q) {
        int b = q * 4;
        int* i = &st->idx[q * 6];
        i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b + 1, i[4] = b + 3, i[5] = b + 2;
    }
    return [st, kind, n] {
        step(st->m, 1.0f / 60);
        for (int q = 0; q < n; ++q) {
            const Mover& s = st->m[q];
            Cut c = cutOf(kind, s);
            float u0 = static_cast<float>(c.x) / c.texW, u1 = static_cast<float>(c.x + c.w) / c.texW;
            float v0 = static_cast<float>(c.y) / c.texH, v1 = static_cast<float>(c.y + c.h) / c.texH;
            float x0 = (s.x - c.w / 2.0f) * st->sx, x1 = x0 + c.w * st->sx;
            float y1 = (kH - (s.y - c.h / 2.0f)) * st->sy, y0 = y1 - c.h * st->sy;
            SDL_Color white{255, 255, 255, 255};
            SDL_Vertex* v = &st->v[q * 4];
            v[0] = {{x0, y1}, white, {u0, v1}};
            v[1] = {{x1, y1}, white, {u1, v1}};
            v[2] = {{x0, y0}, white, {u0, v0}};
            v[3] = {{x1, y0}, white, {u1, v0}};
        }
        SDL_SetRenderDrawColor(st->renderer, 0, 0, 0, 255);
        SDL_RenderClear(st->renderer);
        SDL_RenderGeometry(st->renderer, st->texture, st->v.data(), n * 4, st->idx.data(), n * 6);
        SDL_RenderPresent(st->renderer);
    };
}

// dst = src + dst * (255 - src.a) / 255 on premultiplied RGBA, eight pixels at a time (exact rounding,
// as pixman does it).
__attribute__((target("avx2"))) inline __m256i blend16(__m256i s, __m256i d) {
    const __m256i c255 = _mm256_set1_epi16(255), c128 = _mm256_set1_epi16(128);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c255, a)), c128);
    t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    return _mm256_add_epi16(s, t);
}

// Eight pixels: fully transparent ones are skipped and fully opaque ones copied, as a tuned blender does.
__attribute__((target("avx2"))) inline __m256i over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    __m256i a = _mm256_and_si256(s, alpha);
    if (_mm256_testz_si256(a, a))
        return d;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha)) == -1)
        return s;
    __m256i lo = blend16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    __m256i hi = blend16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_packus_epi16(lo, hi);
}

__attribute__((target("avx2"))) void overRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), over8(s, d));
    }
    if (i < count) { // the last 1..7 pixels through a lane mask
        __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes);
        __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
        __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, over8(s, d));
    }
}

// dst = src + (dst * (255 - src.a)) >> 8 on premultiplied RGBA, eight pixels at a time and no branch: the
// blend a tuned software renderer settles for (it darkens by at most one step per blend).
__attribute__((target("avx2"))) inline __m256i approxBlend16(__m256i s, __m256i d) {
    const __m256i c255 = _mm256_set1_epi16(255);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    return _mm256_add_epi16(s, _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(c255, a)), 8));
}

__attribute__((target("avx2"))) inline __m256i approxOver8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = approxBlend16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    __m256i hi = approxBlend16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_packus_epi16(lo, hi);
}

__attribute__((target("avx2"))) void approxOverRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), approxOver8(s, d));
    }
    if (i < count) {
        __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes);
        __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
        __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask, approxOver8(s, d));
    }
}

std::vector<uint32_t> premultipliedOf(Kind kind) {
    auto px = pixelsOf(kind);
    std::vector<uint32_t> out(px.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t a = px[i * 4 + 3];
        auto pm = [&](int k) { return static_cast<uint32_t>((px[i * 4 + k] * a + 127) / 255); };
        out[i] = pm(0) | pm(1) << 8 | pm(2) << 16 | a << 24;
    }
    return out;
}

// Each sprite's pixels blended "over" at whole-pixel positions by `row`, nothing else.
using OverRow = void (*)(uint32_t*, const uint32_t*, int);
Frame avx2Over(Kind kind, int n, OverRow row) {
    struct State {
        std::vector<uint32_t> src, target;
        std::vector<Mover> m;
    };
    auto st = std::make_shared<State>();
    st->src = premultipliedOf(kind);
    st->target.resize(kW * kH);
    st->m = movers(n);
    return [st, kind, row] {
        step(st->m, 1.0f / 60);
        std::fill(st->target.begin(), st->target.end(), 0xff000000u);
        for (const Mover& s : st->m) {
            Cut c = cutOf(kind, s);
            int x0 = static_cast<int>(std::lround(s.x - c.w / 2.0f));
            int y0 = static_cast<int>(std::lround(kH - s.y - c.h / 2.0f));
            int cx0 = std::max(0, -x0), cy0 = std::max(0, -y0);
            int cx1 = std::min(c.w, kW - x0), cy1 = std::min(c.h, kH - y0);
            for (int y = cy0; y < cy1; ++y)
                row(&st->target[(y0 + y) * kW + x0 + cx0], &st->src[(c.y + y) * c.texW + c.x + cx0],
                    cx1 - cx0);
        }
    };
}

// Pixman alone: one pixman_image_composite32 (OVER) per sprite at whole pixels from a premultiplied
// picture onto a cleared premultiplied target, with no node, queue or device around it.
Frame pixmanAlone(Kind kind, int n) {
    struct State {
        std::vector<uint32_t> src, target;
        pixman_image_t *srcImage = nullptr, *targetImage = nullptr;
        std::vector<Mover> m;
        ~State() {
            pixman_image_unref(srcImage);
            pixman_image_unref(targetImage);
        }
    };
    auto st = std::make_shared<State>();
    Cut whole = cutOf(kind, Mover{});
    st->src = premultipliedOf(kind);
    st->target.resize(kW * kH);
    // The device's byte order (the AVX2 contenders' red and blue swapped: nothing changes in an over-blend).
    st->srcImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, whole.texW, whole.texH, st->src.data(), whole.texW * 4);
    st->targetImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, st->target.data(), kW * 4);
    st->m = movers(n);
    return [st, kind] {
        step(st->m, 1.0f / 60);
        std::fill(st->target.begin(), st->target.end(), 0xff000000u);
        for (const Mover& s : st->m) {
            Cut c = cutOf(kind, s);
            int x0 = static_cast<int>(std::lround(s.x - c.w / 2.0f));
            int y0 = static_cast<int>(std::lround(kH - s.y - c.h / 2.0f));
            pixman_image_composite32(PIXMAN_OP_OVER, st->srcImage, nullptr, st->targetImage, c.x, c.y, 0, 0,
                                     x0, y0, c.w, c.h);
        }
    };
}

// The SFML peer's p50/p99 for the same scene, or {0, 0} when it is not built or did not run.
Stats sfmlPeer(Kind kind, int n, int frames) {
#ifdef TD_SFML_PEER
    std::string command = std::string(TD_SFML_PEER) + (kind == Kind::Atlas ? " atlas " : " bunny ") +
                          std::to_string(n) + " " + std::to_string(frames);
    Stats stats{0, 0};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf %lf", &stats.p50, &stats.p99) != 2)
            stats = {0, 0};
        pclose(pipe);
    }
    return stats;
#else
    (void)kind, (void)n, (void)frames;
    return {0, 0};
#endif
}

int framesFor(int n, int frames) {
    return n >= 10000 ? std::max(10, frames / 3) : frames;
}

// The off-screen contenders in the table's order, with their names for --only.
const char* const kContenderNames[] = {"ours-pixman", "ours-sdl",    "raw-sdl",     "pixman-alone",
                                       "avx2-exact",  "avx2-approx", "device-alone"};

std::vector<Frame> offscreenContenders(Kind kind, int n, SDL_Renderer* raw) {
    return {ours(kind, n, RenderDevice::createHeadless(kW, kH, RendererKind::Pixman)),
            ours(kind, n, RenderDevice::createHeadless(kW, kH, RendererKind::SdlSoftware)),
            rawGeometry(kind, n, raw),
            pixmanAlone(kind, n),
            avx2Over(kind, n, overRow),
            avx2Over(kind, n, approxOverRow),
            deviceAlone(kind, n)};
}

void offscreen(int frames) {
    std::printf("off screen, 960x640; p50 / p99 ms (contenders take turns frame by frame)\n");
    std::printf("%-7s %-6s %-15s %-15s %-15s %-15s %-15s %-15s %-15s %s\n", "sprites", "N", "ours, pixman",
                "device alone", "ours, SDL soft", "raw SDL geom", "pixman alone", "AVX2 exact", "AVX2 approx",
                "ours-pixman / pixman-alone, / approx, / exact; device-alone / pixman-alone; pixman/SDL; "
                "SDL-ours/raw");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* raw = SDL_CreateSoftwareRenderer(surface);
    for (Kind kind : {Kind::Atlas, Kind::Bunny}) {
        for (int n : {100, 2000, 10000}) {
            auto r = timeInterleaved(framesFor(n, frames), offscreenContenders(kind, n, raw));
            const Stats &p = r[0], &s = r[1], &g = r[2], &alone = r[3], &exact = r[4], &approx = r[5],
                        &device = r[6];
            std::printf(
                "%-7s %-6d %6.3f / %-6.3f %6.3f / %-6.3f %6.3f / %-6.3f %6.3f / %-6.3f %6.3f / %-6.3f "
                "%6.3f / %-6.3f %6.3f / %-6.3f %5.2fx %5.2fx %5.2fx; %5.2fx; %5.2fx; %5.2fx\n",
                kindName(kind), n, p.p50, p.p99, device.p50, device.p99, s.p50, s.p99, g.p50, g.p99,
                alone.p50, alone.p99, exact.p50, exact.p99, approx.p50, approx.p99, p.p50 / alone.p50,
                p.p50 / approx.p50, p.p50 / exact.p50, device.p50 / alone.p50, p.p50 / s.p50, s.p50 / g.p50);
        }
    }
    SDL_DestroyRenderer(raw);
    SDL_FreeSurface(surface);
}

// One contender alone (for a profiler); 2 on a name it does not know.
int only(const char* name, const char* picture, int n, int frames) {
    size_t index = std::size(kContenderNames);
    for (size_t i = 0; i < std::size(kContenderNames); ++i) {
        if (std::strcmp(name, kContenderNames[i]) == 0)
            index = i;
    }
    bool atlas = std::strcmp(picture, "atlas") == 0;
    if (index == std::size(kContenderNames) || (!atlas && std::strcmp(picture, "bunny") != 0) || n <= 0) {
        std::fprintf(stderr, "bench_render --only: no contender %s on %s with %d sprites\n", name, picture,
                     n);
        return 2;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* raw = SDL_CreateSoftwareRenderer(surface);
    Kind kind = atlas ? Kind::Atlas : Kind::Bunny;
    {
        std::vector<Frame> contenders = offscreenContenders(kind, n, raw);
        Stats s = timeFrames(frames, contenders[index]);
        std::printf("%s, %s, N = %d: p50 %.3f / p99 %.3f ms\n", name, kindName(kind), n, s.p50, s.p99);
    }
    SDL_DestroyRenderer(raw);
    SDL_FreeSurface(surface);
    return 0;
}

int window(int frames) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_render --window: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    std::shared_ptr<RenderDevice> device = RenderDevice::createWindowed(kW, kH, "bench_render: ours");
    SDL_Window* rawWindow =
        SDL_CreateWindow("bench_render: raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    SDL_Renderer* raw = rawWindow ? SDL_CreateRenderer(rawWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!device || !raw) {
        std::fprintf(stderr, "bench_render --window: no window with an accelerated renderer: %s\n",
                     SDL_GetError());
        return 1;
    }
    SDL_RendererInfo ourInfo{}, rawInfo{};
    SDL_Renderer* ourRenderer = SDL_GetRenderer(static_cast<SDL_Window*>(device->getNativeWindow()));
    if (!ourRenderer || SDL_GetRendererInfo(ourRenderer, &ourInfo) != 0)
        ourInfo.name = "pixman into the window surface (SDL has no accelerated renderer)";
    SDL_GetRendererInfo(raw, &rawInfo);
    std::printf("window, 960x640, video driver %s; our renderer %s, raw SDL renderer %s; p50 / p99 ms\n",
                SDL_GetCurrentVideoDriver(), ourInfo.name, rawInfo.name);
    std::printf("%-12s %-6s %-16s %-16s %-16s %s\n", "sprites", "N", "ours (window)", "raw SDL geometry",
                "SFML vertex arr.", "ours/raw  ours/SFML");
    for (Kind kind : {Kind::Atlas, Kind::Bunny}) {
        for (int n : {100, 2000, 10000}) {
            int f = framesFor(n, frames);
            auto r = timeInterleaved(f, {ours(kind, n, device), rawGeometry(kind, n, raw)});
            Stats s = sfmlPeer(kind, n, f);
            char sfml[40] = "not built";
            if (s.p50 > 0)
                std::snprintf(sfml, sizeof sfml, "%6.3f / %-7.3f", s.p50, s.p99);
            std::printf("%-12s %-6d %6.3f / %-7.3f %6.3f / %-7.3f %-16s %7.2fx", kindName(kind), n, r[0].p50,
                        r[0].p99, r[1].p50, r[1].p99, sfml, r[0].p50 / r[1].p50);
            if (s.p50 > 0)
                std::printf(" %9.2fx", r[0].p50 / s.p50);
            std::printf("\n");
        }
    }
    device.reset();
    SDL_DestroyRenderer(raw);
    SDL_DestroyWindow(rawWindow);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int frames = 120;
    bool inWindow = false;
    if (argc >= 5 && std::strcmp(argv[1], "--only") == 0)
        return only(argv[2], argv[3], atoi(argv[4]), argc >= 6 ? std::max(10, atoi(argv[5])) : frames);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            inWindow = true;
        else
            frames = std::max(10, atoi(argv[i]));
    }
    offscreen(frames);
    return inWindow ? window(frames) : 0;
}
