// Side-by-side frame times for N moving, half-transparent sprites of one atlas at 960x640 on the software
// renderer (vsync off): our layer (a sprite batch: node visit, queue, device submit) against the same
// quads as one raw SDL_RenderGeometry call and as one SDL_RenderCopyF per sprite, all in one run.
// Usage: bench_render [frames]   (prints p50/p99 per N and the ratios to the best raw figure)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/node.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/texture.h"

using namespace eng;

namespace {

constexpr int kW = 960, kH = 640, kAtlas = 256, kCell = 32, kCells = kAtlas / kCell;

std::vector<uint8_t> atlasPixels() {
    std::vector<uint8_t> px(kAtlas * kAtlas * 4);
    for (int y = 0; y < kAtlas; ++y) {
        for (int x = 0; x < kAtlas; ++x) {
            int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
            bool inside = cx * cx + cy * cy < (kCell / 2) * (kCell / 2);
            uint8_t* p = &px[(y * kAtlas + x) * 4];
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 128;
            p[3] = inside ? 200 : 0;
        }
    }
    return px;
}

struct Mover {
    float x, y, vx, vy;
    int cell;
};

std::vector<Mover> movers(int n) {
    std::vector<Mover> m(n);
    srand(7);
    for (auto& s : m) {
        s = {static_cast<float>(rand() % kW), static_cast<float>(rand() % kH),
             static_cast<float>(rand() % 200 - 100), static_cast<float>(rand() % 200 - 100),
             rand() % (kCells * kCells)};
    }
    return m;
}

void step(std::vector<Mover>& m, float dt) {
    for (auto& s : m) {
        s.x += s.vx * dt, s.y += s.vy * dt;
        if (s.x < 0 || s.x > kW)
            s.vx = -s.vx;
        if (s.y < 0 || s.y > kH)
            s.vy = -s.vy;
    }
}

struct Stats {
    double p50, p99;
};

Stats timeFrames(int frames, const std::function<void()>& frame) {
    for (int i = 0; i < 5; ++i)
        frame(); // warm up
    std::vector<double> ms(frames);
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[frames / 2], ms[std::min(frames - 1, frames * 99 / 100)]};
}

Stats ours(int n, int frames) {
    auto device = RenderDevice::createHeadless(kW, kH);
    RefPtr<Texture2D> atlas = Texture2D::createWithPixels(kAtlas, kAtlas, atlasPixels());
    RefPtr<Node> root = Node::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas, n);
    root->addChild(batch);
    auto m = movers(n);
    std::vector<Sprite*> sprites;
    for (const Mover& s : m) {
        Sprite* sprite =
            Sprite::createWithTexture(atlas, Rect(static_cast<float>(s.cell % kCells * kCell),
                                                  static_cast<float>(s.cell / kCells * kCell), kCell, kCell));
        batch->addChild(sprite);
        sprites.push_back(sprite);
    }
    AutoreleasePool::instance().drain();
    RenderQueue queue;
    AffineTransform toPixels{1, 0, 0, -1, 0, kH};
    return timeFrames(frames, [&] {
        step(m, 1.0f / 60);
        for (size_t i = 0; i < m.size(); ++i)
            sprites[i]->setPosition(m[i].x, m[i].y);
        queue.clear();
        root->visit(queue, AffineTransform::identity());
        device->beginFrame(Color4B{0, 0, 0, 255});
        device->submit(queue, toPixels);
        device->present();
    });
}

struct RawTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = nullptr;
    RawTarget() {
        auto px = atlasPixels();
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
        SDL_UpdateTexture(texture, nullptr, px.data(), kAtlas * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~RawTarget() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void clear() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
};

Stats rawGeometry(int n, int frames) {
    RawTarget t;
    auto m = movers(n);
    std::vector<SDL_Vertex> v(n * 4);
    std::vector<int> idx(n * 6);
    for (int q = 0; q < n; ++q) {
        int b = q * 4;
        int* i = &idx[q * 6];
        i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b + 1, i[4] = b + 3, i[5] = b + 2;
    }
    return timeFrames(frames, [&] {
        step(m, 1.0f / 60);
        for (int q = 0; q < n; ++q) {
            const Mover& s = m[q];
            float u0 = static_cast<float>(s.cell % kCells * kCell) / kAtlas,
                  u1 = u0 + static_cast<float>(kCell) / kAtlas;
            float v0 = static_cast<float>(s.cell / kCells * kCell) / kAtlas,
                  v1 = v0 + static_cast<float>(kCell) / kAtlas;
            float x0 = s.x - kCell / 2.0f, x1 = x0 + kCell, y1 = kH - (s.y - kCell / 2.0f), y0 = y1 - kCell;
            SDL_Color c{255, 255, 255, 255};
            v[q * 4 + 0] = {{x0, y1}, c, {u0, v1}};
            v[q * 4 + 1] = {{x1, y1}, c, {u1, v1}};
            v[q * 4 + 2] = {{x0, y0}, c, {u0, v0}};
            v[q * 4 + 3] = {{x1, y0}, c, {u1, v0}};
        }
        t.clear();
        SDL_RenderGeometry(t.renderer, t.texture, v.data(), n * 4, idx.data(), n * 6);
        SDL_RenderPresent(t.renderer);
    });
}

Stats rawCopy(int n, int frames) {
    RawTarget t;
    auto m = movers(n);
    return timeFrames(frames, [&] {
        step(m, 1.0f / 60);
        t.clear();
        for (const Mover& s : m) {
            SDL_Rect src{s.cell % kCells * kCell, s.cell / kCells * kCell, kCell, kCell};
            SDL_FRect dst{s.x - kCell / 2.0f, kH - (s.y + kCell / 2.0f), kCell, kCell};
            SDL_RenderCopyF(t.renderer, t.texture, &src, &dst);
        }
        SDL_RenderPresent(t.renderer);
    });
}

} // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 120;
    std::printf("%-7s %-22s %-22s %-22s %s\n", "N", "ours p50/p99 ms", "RenderGeometry p50/p99",
                "RenderCopy p50/p99", "ours/best raw (p50, p99)");
    for (int n : {100, 2000, 10000}) {
        int f = n >= 10000 ? std::max(10, frames / 3) : frames;
        Stats a = ours(n, f), g = rawGeometry(n, f), c = rawCopy(n, f);
        double best50 = std::min(g.p50, c.p50), best99 = std::min(g.p99, c.p99);
        std::printf("%-7d %8.3f / %-11.3f %8.3f / %-11.3f %8.3f / %-11.3f %.3fx, %.3fx\n", n, a.p50, a.p99,
                    g.p50, g.p99, c.p50, c.p99, a.p50 / best50, a.p99 / best99);
    }
    return 0;
}
