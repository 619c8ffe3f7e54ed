// Small helpers for the rendering tests: pictures written to a scratch folder, pixel reads with tolerance,
// and the design-to-pixels mapping of an unscaled surface.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

namespace eng::test {

inline std::string scratchDir() {
    static std::string dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("td_render_" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }();
    return dir;
}

// Writes a w x h PNG whose pixel (x, y from the top) is paint(x, y); returns its full path.
inline std::string writePng(const std::string& name, int w, int h,
                            const std::function<Color4B(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = paint(x, y);
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    std::string path = scratchDir() + name;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

inline std::string writeFile(const std::string& name, const std::string& bytes) {
    std::string path = scratchDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Design points to pixels for a surface of `height` pixels at scale 1 (y flipped).
inline AffineTransform flipY(float height) {
    return AffineTransform{1, 0, 0, -1, 0, height};
}

inline Color4B pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop) {
    const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * width + x) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

inline bool near(const Color4B& got, const Color4B& want, int tolerance = 6) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

inline std::string show(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

} // namespace eng::test
