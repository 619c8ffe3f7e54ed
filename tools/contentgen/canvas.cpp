// Cairo stores premultiplied native-endian ARGB32; this file converts it to what the files want.
#include "canvas.h"

#include <cstdio>

namespace cg {

// Wraps one Cairo ARGB32 image surface and its drawing context. Callers draw through the context,
// then take the result out as a single alpha value, as straight-alpha bytes or as a PNG. Each of
// these ways out flushes the surface first, because Cairo may still hold back drawing that a
// direct read of the pixel memory would miss.
Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Steps down by the stride because Cairo may pad its rows. The caller must flush first and keep x
// and y inside the surface.
static uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
}

uint8_t Canvas::alphaAt(int x, int y) const {
    cairo_surface_flush(surface_);
    return static_cast<uint8_t>(pixelAt(surface_, x, y) >> 24);
}

std::vector<uint8_t> Canvas::straightRgba() const {
    cairo_surface_flush(surface_);
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    size_t i = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            uint32_t p = pixelAt(surface_, x, y);
            uint32_t a = p >> 24;
            // Dividing by alpha undoes the premultiplication: a stored 64 at alpha 128 gives (64 *
            // 255 + 64) / 128 = 128.
            uint32_t c[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
            for (uint32_t v : c) {
                // Same rounding as Cairo's own PNG writer, so PNG and PVR copies agree.
                out[i++] = a == 0 ? 0 : static_cast<uint8_t>((v * 255 + a / 2) / a);
            }
            out[i++] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

bool Canvas::writePng(const std::filesystem::path& path) const {
    cairo_surface_flush(surface_);
    cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "contentgen: cannot write %s: %s\n", path.c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace cg
