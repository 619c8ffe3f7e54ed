// PNG pictures read through libpng come out pixel for pixel as SDL_image's reader and SDL's conversion to
// RGBA gave them, for every kind of PNG: colour, grey, palettes with and without transparency, low and
// 16-bit depths, interlaced. Grey with a transparent value follows the PNG rule (that grey is clear),
// which SDL_image's reader did not. A damaged file is refused with its reason.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/png_decode.h"

namespace {

// One row of the test matrix. writePng turns it into a file, and name becomes part of the
// generated test's name, so it must be unique and hold only letters, digits and underscores.
// colorType and bitDepth must be a pair PNG allows.
struct Kind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    // tRNS: for palettes one alpha per entry (fewer than the entries: the rest opaque); for grey and
    // colour the transparent value.
    std::vector<uint8_t> alphas;
    // Read only for kinds without a palette. Leave it false for colour types that carry alpha, as
    // PNG has no tRNS chunk for those.
    bool transparentValue;
};

// Write callback for libpng, which may call it many times per file. The vector is the pointer
// handed to png_set_write_fn, so it must outlive the writing.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// A 13x7 picture of the kind, its samples a pattern that reaches every palette entry and value.
std::vector<uint8_t> writePng(const Kind& kind) {
    // 91 pixels in all. The odd width leaves unused bits at the end of a packed row: 13 samples of
    // 1 bit take 2 bytes.
    const int w = 13, h = 7;
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The caller then gets an empty vector, which
    // the tests must check before they decode it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, appendBytes, nullptr);
    png_set_IHDR(png, info, w, h, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // 2 for 1 bit, 16 for 4 bits, and 256 for both 8 and 16 bits. It sizes the palette and bounds
    // the samples.
    const int levels = 1 << std::min(kind.bitDepth, 8);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        // The casts wrap modulo 256, so entry 1 is (37, 244, 8) and entry 7 has red 259 - 256 = 3.
        // libpng copies the table, so the vector may end with this block.
        std::vector<png_color> palette(levels);
        for (int i = 0; i < levels; ++i)
            palette[i] = {uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5 + 3)};
        png_set_PLTE(png, info, palette.data(), levels);
        if (!kind.alphas.empty())
            png_set_tRNS(png, info, kind.alphas.data(), int(kind.alphas.size()), nullptr);
    } else if (kind.transparentValue) {
        // For 8-bit grey the value is 256 / 2 = 128, which the grey test looks for. libpng uses
        // gray or the three colours, whichever fits the colour type.
        png_color_16 value{};
        value.gray = kind.bitDepth == 16 ? 0x3000 : uint16_t(levels / 2);
        value.red = 0x30, value.green = 0x60, value.blue = 0x90;
        png_set_tRNS(png, info, nullptr, 0, &value);
    }
    // Writes the chunks that come before the pixels, so header, palette and transparency must all
    // be set by now.
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = kind.bitDepth == 16 ? 2 : 1;
    // Rows start at zero because the packed branch below ORs its samples into them.
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (int y = 0; y < h; ++y) {
        if (kind.bitDepth < 8) {
            for (int x = 0; x < w; ++x) {
                // PNG packs the leftmost sample into the highest bits. At 4 bits, row 1 begins
                // with samples 13 and 14, shifted by 4 and 0, so its first byte is 0xde.
                const int sample = (x + y * w) % levels, perByte = 8 / kind.bitDepth;
                rows[y][x / perByte] |= uint8_t(sample << (8 - kind.bitDepth * (x % perByte + 1)));
            }
            continue;
        }
        // Fills bytes rather than samples, so 16-bit samples get differing high and low halves.
        for (size_t i = 0; i < rows[y].size(); ++i)
            rows[y][i] = uint8_t((i * 29 + y * 71) % 256);
        // Replaces the byte pattern with indexes 0 to 90, all inside the 256-entry palette. They
        // run past the short alpha lists, so the entries that default to opaque are used too.
        if (kind.colorType == PNG_COLOR_TYPE_PALETTE)
            for (int x = 0; x < w; ++x)
                rows[y][x] = uint8_t((x + y * w) % levels);
        if (kind.transparentValue && bytesPerSample == 1 && channels == 3)
            rows[y][0] = 0x30, rows[y][1] = 0x60, rows[y][2] = 0x90; // the first pixel of each row is clear
        // Puts 128 at the start of each 8-bit grey row, so at least seven pixels match the
        // transparent value.
        if (kind.transparentValue && channels == 1)
            rows[y][0] = uint8_t(levels / 2);
    }
    std::vector<png_bytep> pointers;
    // libpng wants an array of row pointers. They point into rows, which must not change or go
    // away until the image is written.
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// What SDL_image's PNG reader and SDL's conversion to RGBA made of it.
std::vector<uint8_t> sdlImageRgba(const std::vector<uint8_t>& file) {
    // The stream only borrows the file's bytes. It can be closed once the surface is loaded, as
    // the surface holds its own pixels.
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), int(file.size()));
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded)
        return {};
    // RGBA32 names the byte order R, G, B, A on any machine, which lets the result be compared
    // byte by byte.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<uint8_t> pixels;
    // A surface row may be padded up to its pitch. Copying w * 4 bytes per row drops the padding
    // and gives a tightly packed buffer.
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        pixels.insert(pixels.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

const std::vector<uint8_t> kOneClearEntry = {255, 255, 0, 255};           // a colour key
// Six alphas need a palette of at least six entries: 4 and 8 bits will do, 2 bits would not.
const std::vector<uint8_t> kPartialEntries = {255, 128, 0, 64, 255, 200}; // real alpha

class PngKinds : public ::testing::TestWithParam<Kind> {};

// Both readers get the same bytes, so SDL_image serves as the reference and no expected pixels are
// stored here.
TEST_P(PngKinds, DecodeAsSdlImageDid) {
    const Kind& kind = GetParam();
    const std::vector<uint8_t> file = writePng(kind);
    ASSERT_FALSE(file.empty());
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(eng::decodePng(file, w, h, rgba, why)) << why;
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    const std::vector<uint8_t> expected = sdlImageRgba(file);
    // A failed reference load gives an empty vector and stops here, before the pixels are
    // compared.
    ASSERT_EQ(expected.size(), size_t(13 * 7 * 4));
    EXPECT_EQ(rgba, expected);
}

// A new kind needs only a new row. Grey with a transparent value has its own test below, because
// the two readers differ on it.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, PngKinds,
    ::testing::Values(
        Kind{"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, {}, false},
        Kind{"rgba8_interlaced", PNG_COLOR_TYPE_RGBA, 8, true, {}, false},
        Kind{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, {}, false},
        Kind{"rgb8_transparent_value", PNG_COLOR_TYPE_RGB, 8, false, {}, true},
        Kind{"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, {}, false},
        Kind{"rgb16", PNG_COLOR_TYPE_RGB, 16, false, {}, false},
        Kind{"gray8", PNG_COLOR_TYPE_GRAY, 8, false, {}, false},
        Kind{"gray1", PNG_COLOR_TYPE_GRAY, 1, false, {}, false},
        Kind{"gray4_interlaced", PNG_COLOR_TYPE_GRAY, 4, true, {}, false},
        Kind{"gray_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, false},
        Kind{"gray_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {}, false},
        Kind{"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, {}, false},
        Kind{"palette8_one_clear_entry", PNG_COLOR_TYPE_PALETTE, 8, false, kOneClearEntry, false},
        Kind{"palette8_partial_alpha", PNG_COLOR_TYPE_PALETTE, 8, false, kPartialEntries, false},
        Kind{"palette4_partial_alpha", PNG_COLOR_TYPE_PALETTE, 4, false, kPartialEntries, false},
        Kind{"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks against the PNG rule itself instead of SDL_image: alpha must be 0 where the grey is 128
// and 255 elsewhere.
TEST(PngDecode, AGreyWithATransparentValueIsClearThereAndOpaqueElsewhere) {
    const std::vector<uint8_t> file =
        writePng({"gray8_transparent", PNG_COLOR_TYPE_GRAY, 8, false, {}, true});
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string why;
    ASSERT_TRUE(eng::decodePng(file, w, h, rgba, why)) << why;
    int clear = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(rgba[i], rgba[i + 1]);
        EXPECT_EQ(rgba[i], rgba[i + 2]);
        const bool isTheValue = rgba[i] == 128;
        EXPECT_EQ(rgba[i + 3], isTheValue ? 0 : 255) << "pixel " << i / 4 << " grey " << int(rgba[i]);
        clear += isTheValue;
    }
    // A lower bound, because the pattern can hit the value too: pixel 1 of row 5 is (29 + 355) %
    // 256 = 128.
    EXPECT_GE(clear, 7) << "the first pixel of every row holds the value";
}

// Each case is cut or altered from one good file, so the damage alone explains the refusal.
TEST(PngDecode, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> whole = writePng({"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, {}, false});
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(whole.size() / 2));
    std::vector<uint8_t> changed = whole;
    // The last 12 bytes are IEND and the 4 before them the data's checksum, so 30 from the end
    // lies in the compressed data. XOR with a nonzero value is sure to change the byte.
    changed[changed.size() - 30] ^= 0x5a; // inside the pixel data: its checksum no longer holds
    for (const auto& [name, bytes] :
         {std::pair<const char*, std::vector<uint8_t>>{"cut", cut},
          {"changed", changed},
          {"empty", {}},
          {"signature only", std::vector<uint8_t>(whole.begin(), whole.begin() + 8)}}) {
        // -1 is no possible width, so finding it afterwards shows that a failed decode left w
        // alone.
        int w = -1, h = -1;
        std::vector<uint8_t> rgba;
        std::string why;
        EXPECT_FALSE(eng::decodePng(bytes, w, h, rgba, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
        EXPECT_TRUE(rgba.empty()) << name;
        EXPECT_EQ(w, -1) << name << ": nothing is given out";
    }
}

} // namespace
