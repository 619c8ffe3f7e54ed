// An RGBA drawing surface (Cairo image surface) with the two ways pictures leave the tool: a PNG file or
// straight-alpha RGBA bytes for the texture writers.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace cg {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Alpha (0..255) of one pixel; used by trimming.
    uint8_t alphaAt(int x, int y) const;
    // Rows top to bottom, 4 bytes r,g,b,a per pixel, alpha not premultiplied.
    std::vector<uint8_t> straightRgba() const;
    bool writePng(const std::filesystem::path& path) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

} // namespace cg
