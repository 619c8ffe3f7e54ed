// PVR v3 decoding: a good file, every hostile header field, and random truncations.
#include <gtest/gtest.h>

#include <random>

#include "engine/log.h"
#include "engine/pvr.h"

namespace eng {
namespace {

// Feeds decodePvr with PVR files built in memory. A test starts from the defaults of PvrHeader,
// which describe a valid 3x2 picture, changes some fields, and has build() write 13 little-endian
// words, the metadata and a known pixel pattern. Good files are compared with the pixel bytes that
// went in, while badCases() pairs damaged files with text expected in the log. The log outlives a
// single decode, so it is cleared before each one whose lines are counted.
constexpr uint32_t kMagic = 0x03525650;
// The low half is written first, so the file holds the bytes r, g, b, a and then the four channel
// widths.
constexpr uint64_t kRgba8888 = 0x08080808'61626772ull; // "rgba" then 8,8,8,8

// Header fields in file order; tests change one and build the bytes.
struct PvrHeader {
    uint32_t version = kMagic, flags = 0;
    uint64_t pixelFormat = kRgba8888;
    uint32_t colourSpace = 0, channelType = 0, height = 2, width = 3, depth = 1, surfaces = 1, faces = 1,
             mipmaps = 1, metadataSize = 0;
};

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// h.metadataSize is written as it stands and never taken from meta, so a caller with metadata must
// set it too. That gap lets a test claim a size the file does not have.
std::vector<uint8_t> build(const PvrHeader& h, const std::vector<uint8_t>& meta, size_t pixelBytes) {
    std::vector<uint8_t> out;
    for (uint32_t v : {h.version, h.flags, static_cast<uint32_t>(h.pixelFormat),
                       static_cast<uint32_t>(h.pixelFormat >> 32), h.colourSpace, h.channelType, h.height,
                       h.width, h.depth, h.surfaces, h.faces, h.mipmaps, h.metadataSize})
        putU32(out, v);
    out.insert(out.end(), meta.begin(), meta.end());
    // Multiplying by 7 gives no repeats within 256 bytes, so in a 24-byte picture a swapped row or
    // a wrong offset changes the result.
    for (size_t i = 0; i < pixelBytes; ++i)
        out.push_back(static_cast<uint8_t>(i * 7 + 1));
    return out;
}

std::vector<uint8_t> build(const PvrHeader& h) {
    // Widening to size_t before multiplying keeps the byte count from wrapping at 32 bits.
    return build(h, {}, size_t{h.width} * h.height * 4);
}

// One metadata entry.
std::vector<uint8_t> metaEntry(uint32_t fourCC, uint32_t key, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    putU32(out, fourCC);
    putU32(out, key);
    putU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(Pvr, DecodesUncompressedRgbaTopMipLevel) {
    PvrHeader h;
    h.mipmaps = 2;                            // only the first level is read
    h.colourSpace = 1;                        // sRGB is fine
    auto bytes = build(h, {}, 3 * 2 * 4 + 4); // plus the 1x1 second level
    auto image = decodePvr(bytes, "good.pvr");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_FALSE(image->premultiplied);
    // The header is 13 words of 4 bytes, 52 in all, and the top level is 3 * 2 * 4 = 24 bytes.
    EXPECT_EQ(image->rgba, std::vector<uint8_t>(bytes.begin() + 52, bytes.begin() + 52 + 24));

    h.flags = 2;
    // h still claims two levels, but build(h) writes the top one alone, so this also shows that a
    // missing lower level is no error.
    image = decodePvr(build(h), "premultiplied.pvr");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->premultiplied);
}

TEST(Pvr, MetadataIsSkippedAndBottomUpOrientationFlipped) {
    PvrHeader h;
    // This entry takes 12 + 5 = 17 bytes, so the next one starts at an unaligned offset and is
    // found only if the odd length is stepped over exactly.
    auto other = metaEntry(0x12345678, 9, {1, 2, 3, 4, 5});
    auto flipped = metaEntry(kMagic, 3, {0, 1, 0});
    std::vector<uint8_t> meta = other;
    meta.insert(meta.end(), flipped.begin(), flipped.end());
    h.metadataSize = static_cast<uint32_t>(meta.size());
    auto bytes = build(h, meta, 24);
    auto image = decodePvr(bytes, "bottom_up.pvr");
    ASSERT_TRUE(image);
    const auto* pixels = bytes.data() + 52 + meta.size();
    // Stored row 1 comes first.
    EXPECT_EQ(std::vector<uint8_t>(image->rgba.begin(), image->rgba.begin() + 12),
              std::vector<uint8_t>(pixels + 12, pixels + 24));
    EXPECT_EQ(std::vector<uint8_t>(image->rgba.begin() + 12, image->rgba.end()),
              std::vector<uint8_t>(pixels, pixels + 12));

    // Top-down orientation and unrelated metadata leave the rows alone.
    h.metadataSize = static_cast<uint32_t>(other.size());
    bytes = build(h, other, 24);
    image = decodePvr(bytes, "top_down.pvr");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rgba, std::vector<uint8_t>(bytes.begin() + 52 + other.size(), bytes.end()));
}

struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* logPart;
};

std::vector<BadCase> badCases() {
    std::vector<BadCase> cases;
    // The change is made before the bytes are built, so a new width or height also changes how
    // many pixel bytes follow.
    auto with = [](auto change) {
        PvrHeader h;
        change(h);
        return build(h);
    };
    cases.push_back({"empty", {}, "shorter than"});
    {
        auto full = build(PvrHeader{});
        cases.push_back(
            {"short header", std::vector<uint8_t>(full.begin(), full.begin() + 51), "shorter than"});
    }
    cases.push_back({"bad magic", with([](PvrHeader& h) { h.version = 0x12345678; }), "magic"});
    // The bytes of kMagic in reverse order, as a big-endian writer would leave them.
    cases.push_back({"big endian", with([](PvrHeader& h) { h.version = 0x50565203; }), "big-endian"});
    // With the high half zero, the field is the number of a predefined format instead of channel
    // names and widths.
    cases.push_back({"pvrtc", with([](PvrHeader& h) { h.pixelFormat = 3; }), "compressed"});
    cases.push_back({"etc2", with([](PvrHeader& h) { h.pixelFormat = 23; }), "compressed"});
    cases.push_back(
        {"rgb565", with([](PvrHeader& h) { h.pixelFormat = 0x00050605'00626772ull; }), "pixel format"});
    // Same widths as kRgba8888, but the names read b, g, r, a, so checking the widths alone would
    // let it through.
    cases.push_back(
        {"bgra", with([](PvrHeader& h) { h.pixelFormat = 0x08080808'61726762ull; }), "pixel format"});
    cases.push_back({"float channels", with([](PvrHeader& h) { h.channelType = 12; }), "channel type"});
    cases.push_back({"volume", with([](PvrHeader& h) { h.depth = 2; }), "depth 2"});
    cases.push_back({"no depth", with([](PvrHeader& h) { h.depth = 0; }), "depth 0"});
    cases.push_back({"array", with([](PvrHeader& h) { h.surfaces = 3; }), "surfaces 3"});
    cases.push_back({"cube map", with([](PvrHeader& h) { h.faces = 6; }), "faces 6"});
    cases.push_back({"no mips", with([](PvrHeader& h) { h.mipmaps = 0; }), "mip"});
    cases.push_back({"zero width", with([](PvrHeader& h) { h.width = 0; }), "0x"}); // height x width text
    cases.push_back({"too wide", with([](PvrHeader& h) { h.width = 16385; }), "16385"});
    {
        // width*height*4 overflows 32 bits; no pixel data at all.
        PvrHeader h;
        h.width = h.height = 0xFFFFFFFF;
        // The pixel count is given by hand, since build(h) would try to write as many bytes as the
        // header claims.
        cases.push_back({"overflowing size", build(h, {}, 0), "outside"});
    }
    {
        PvrHeader h;
        h.width = h.height = 16384; // allowed size, but the pixels are not there
        // The header asks for 16384 * 16384 * 4 bytes, which is 1 GiB, and 100 are there.
        cases.push_back({"truncated large", build(h, {}, 100), "truncated"});
    }
    {
        PvrHeader h;
        auto full = build(h);
        full.pop_back();
        cases.push_back({"truncated by one", full, "truncated"});
    }
    {
        PvrHeader h;
        // Added to the 52 header bytes in 32 bits, this wraps to 36, which would seem to lie
        // inside the 76-byte file.
        h.metadataSize = 0xFFFFFFF0;
        cases.push_back({"metadata past the end", build(h), "metadata"});
    }
    {
        PvrHeader h;
        auto meta = metaEntry(kMagic, 3, {0, 1, 0});
        // Byte 8 is the low byte of the entry's length, after two 4-byte words. The block's own
        // size stays true, so the entry is the one thing wrong.
        meta[8] = 200; // entry claims more than the block holds
        h.metadataSize = static_cast<uint32_t>(meta.size());
        cases.push_back({"metadata entry overrun", build(h, meta, 24), "metadata entry"});
    }
    return cases;
}

TEST(Pvr, HostileHeadersLogOneLineAndGiveNothing) {
    for (const BadCase& c : badCases()) {
        clearLogLines();
        EXPECT_EQ(decodePvr(c.bytes, "hostile.pvr"), std::nullopt) << c.what;
        // This has to stop the test on failure, because the message below reads logLines()[0].
        ASSERT_EQ(logLines().size(), 1u) << c.what;
        EXPECT_TRUE(logContains("hostile.pvr")) << c.what;
        EXPECT_TRUE(logContains(c.logPart)) << c.what << ": " << logLines()[0];
    }
}

TEST(Pvr, RandomTruncationsAndCorruptionNeverCrash) {
    setLogEcho(false);
    PvrHeader h;
    h.width = 5;
    h.height = 4;
    auto meta = metaEntry(kMagic, 3, {0, 1, 0});
    h.metadataSize = static_cast<uint32_t>(meta.size());
    const auto good = build(h, meta, 5 * 4 * 4);
    ASSERT_TRUE(decodePvr(good, "good.pvr"));
    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> bytes(good);
        // Both ends of the range are included, so an empty file and an uncut one can come up.
        bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size())(rng));
        // Odd rounds also overwrite one byte among the first 80. Header and metadata take 67 of
        // these, so most hits land where the decoder makes decisions.
        if (!bytes.empty() && i % 2)
            bytes[rng() % std::min<size_t>(bytes.size(), 80)] = static_cast<uint8_t>(rng());
        auto image = decodePvr(bytes, "fuzz.pvr");
        // Decoding may still succeed, for instance when the cut removes nothing, so the check is
        // that the buffer fits the size reported.
        if (image) {
            EXPECT_EQ(image->rgba.size(), size_t(image->width) * image->height * 4);
        }
    }
    setLogEcho(true);
}

} // namespace
} // namespace eng
