// The sprite benchmark's scene, shared by bench_render and the peer programs so every contender draws the
// same pictures moving the same way: N sprites bouncing in a 960x640 surface, either 32x32 cells of a
// 256x256 atlas (soft discs, alpha 200) or one 26x37 straight-alpha "bunny" picture.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

constexpr int kW = 960, kH = 640;
constexpr int kAtlas = 256, kCell = 32, kCells = kAtlas / kCell;
constexpr int kBunnyW = 26, kBunnyH = 37;

enum class Kind { Atlas, Bunny };

inline const char* kindName(Kind k) {
    return k == Kind::Atlas ? "atlas 32x32" : "bunny 26x37";
}

// Straight-alpha RGBA8888, top row first.
inline std::vector<uint8_t> atlasPixels() {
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

// A body, a head and two ears with soft edges; transparent around them, as a sprite cut from art is.
inline std::vector<uint8_t> bunnyPixels() {
    std::vector<uint8_t> px(kBunnyW * kBunnyH * 4);
    auto blob = [](float x, float y, float cx, float cy, float rx, float ry) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return 1.0f - (dx * dx + dy * dy);
    };
    for (int y = 0; y < kBunnyH; ++y) {
        for (int x = 0; x < kBunnyW; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            float d = std::max({blob(fx, fy, 13, 27, 11, 10), blob(fx, fy, 13, 15, 7, 6),
                                blob(fx, fy, 9, 6, 2.5f, 7), blob(fx, fy, 17, 6, 2.5f, 7)});
            float a = std::clamp(d * 6.0f, 0.0f, 1.0f);
            uint8_t* p = &px[(y * kBunnyW + x) * 4];
            p[0] = 240, p[1] = static_cast<uint8_t>(200 + y), p[2] = 230;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return px;
}

struct Mover {
    float x, y, vx, vy;
    int cell;
};

inline std::vector<Mover> movers(int n) {
    std::vector<Mover> m(n);
    srand(7);
    for (auto& s : m) {
        s = {static_cast<float>(rand() % kW), static_cast<float>(rand() % kH),
             static_cast<float>(rand() % 200 - 100), static_cast<float>(rand() % 200 - 100),
             rand() % (kCells * kCells)};
    }
    return m;
}

inline void step(std::vector<Mover>& m, float dt) {
    for (auto& s : m) {
        s.x += s.vx * dt, s.y += s.vy * dt;
        if (s.x < 0 || s.x > kW)
            s.vx = -s.vx;
        if (s.y < 0 || s.y > kH)
            s.vy = -s.vy;
    }
}

// A sprite's picture: its size and where it sits in its texture.
struct Cut {
    int x, y, w, h, texW, texH;
};

inline Cut cutOf(Kind kind, const Mover& s) {
    if (kind == Kind::Bunny)
        return {0, 0, kBunnyW, kBunnyH, kBunnyW, kBunnyH};
    return {s.cell % kCells * kCell, s.cell / kCells * kCell, kCell, kCell, kAtlas, kAtlas};
}

struct Stats {
    double p50, p99;
};

inline Stats timeFrames(int frames, const std::function<void()>& frame) {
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

// The same, for several contenders taking turns frame by frame, so a machine whose load drifts during the
// run weighs on all of them alike and the ratios between them hold.
inline std::vector<Stats> timeInterleaved(int frames, const std::vector<std::function<void()>>& contenders) {
    for (int i = 0; i < 5; ++i)
        for (const auto& frame : contenders)
            frame();
    std::vector<std::vector<double>> ms(contenders.size(), std::vector<double>(frames));
    for (int i = 0; i < frames; ++i) {
        for (size_t c = 0; c < contenders.size(); ++c) {
            auto t0 = std::chrono::steady_clock::now();
            contenders[c]();
            ms[c][i] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    std::vector<Stats> out;
    for (auto& m : ms) {
        std::sort(m.begin(), m.end());
        out.push_back({m[frames / 2], m[std::min(frames - 1, frames * 99 / 100)]});
    }
    return out;
}

} // namespace bench
