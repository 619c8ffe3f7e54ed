// PNG decoding through libpng (see png_decode.h). libpng reports errors by a long jump back to the
// setjmp below: nothing of this function with a destructor is changed after it, and the output goes to
// the caller's vector.
#include "assets/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace eng {
namespace {

struct Source {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    char error[256];
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    Source* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at)
        png_error(png, "the file ends early");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    Source* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->error, sizeof source->error, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {} // a damaged ancillary chunk is skipped by libpng itself

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

bool decodePng(const std::vector<uint8_t>& data, int& width, int& height, std::vector<uint8_t>& rgba,
               std::string& why) {
    Source source{data.data(), data.size(), 0, {}};
    Reader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    if (reader.png)
        reader.info = png_create_info_struct(reader.png);
    if (!reader.png || !reader.info) {
        why = "the PNG reader cannot start";
        return false;
    }
    if (setjmp(png_jmpbuf(reader.png))) {
        why = source.error;
        rgba.clear();
        return false;
    }
    png_set_read_fn(reader.png, &source, readBytes);
    png_read_info(reader.png, reader.info);
    const int colorType = png_get_color_type(reader.png, reader.info);
    png_set_strip_16(reader.png);
    png_set_packing(reader.png);
    png_set_expand(reader.png); // palettes to RGB, grey below 8 bits to 8, tRNS to alpha
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(reader.png);
    png_set_filler(reader.png, 0xff, PNG_FILLER_AFTER); // opaque where there is no alpha
    const int passes = png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    const png_uint_32 w = png_get_image_width(reader.png, reader.info);
    const png_uint_32 h = png_get_image_height(reader.png, reader.info);
    if (png_get_channels(reader.png, reader.info) != 4 || png_get_rowbytes(reader.png, reader.info) != w * 4)
        png_error(reader.png, "its pixels do not come out as RGBA");
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(reader.png, rgba.data() + static_cast<size_t>(y) * w * 4, nullptr);
    png_read_end(reader.png, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace eng
