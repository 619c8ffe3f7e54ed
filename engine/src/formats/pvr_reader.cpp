// PVR v3 reader. The 52-byte little-endian header is checked field by field before any pixel is touched,
// since texture files come from the network as well as from the package.
#include "engine/pvr.h"

#include <cstddef>
#include <cstring>

#include "engine/log.h"

namespace eng {
namespace {

constexpr size_t kHeaderSize = 52;
constexpr uint32_t kMagic = 0x03525650;        // "PVR\3"
constexpr uint32_t kMagicSwapped = 0x50565203; // written by a big-endian tool
constexpr uint32_t kFlagPremultiplied = 0x02;
// Pixel format: channel names in the low 32 bits, bits per channel in the high 32 bits.
constexpr uint64_t kRgba8888 = uint64_t{'r'} | uint64_t{'g'} << 8 | uint64_t{'b'} << 16 |
                               uint64_t{'a'} << 24 | uint64_t{0x08080808} << 32;
constexpr uint32_t kChannelUnsignedByteNorm = 0;
constexpr uint32_t kOrientationKey = 3;

uint32_t readU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct Header {
    uint32_t version, flags;
    uint64_t pixelFormat;
    uint32_t colourSpace, channelType, height, width, depth, surfaces, faces, mipmaps, metadataSize;
};

Header readHeader(const uint8_t* p) {
    Header h{};
    h.version = readU32(p);
    h.flags = readU32(p + 4);
    h.pixelFormat = uint64_t{readU32(p + 8)} | uint64_t{readU32(p + 12)} << 32;
    h.colourSpace = readU32(p + 16);
    h.channelType = readU32(p + 20);
    h.height = readU32(p + 24);
    h.width = readU32(p + 28);
    h.depth = readU32(p + 32);
    h.surfaces = readU32(p + 36);
    h.faces = readU32(p + 40);
    h.mipmaps = readU32(p + 44);
    h.metadataSize = readU32(p + 48);
    return h;
}

// Metadata entries: u32 FourCC, u32 key, u32 size, then the data. Only the orientation entry matters here:
// its second byte is 1 when the first stored row is the bottom one. nullopt when an entry overruns the block.
std::optional<bool> storedBottomUp(const uint8_t* meta, size_t size) {
    bool bottomUp = false;
    size_t at = 0;
    while (at < size) {
        if (size - at < 12)
            return std::nullopt;
        const uint32_t fourCC = readU32(meta + at), key = readU32(meta + at + 4),
                       length = readU32(meta + at + 8);
        at += 12;
        if (length > size - at)
            return std::nullopt;
        if (fourCC == kMagic && key == kOrientationKey && length >= 2)
            bottomUp = meta[at + 1] == 1;
        at += length;
    }
    return bottomUp;
}

} // namespace

std::optional<DecodedImage> decodePvr(const std::vector<uint8_t>& bytes, const std::string& nameForLog) {
    const std::string shown = printable(nameForLog, 4096); // the name as log lines quote it
    const char* name = shown.c_str();
    if (bytes.size() < kHeaderSize) {
        log("pvr: %s is %zu bytes, shorter than the %zu-byte header", name, bytes.size(), kHeaderSize);
        return std::nullopt;
    }
    const Header h = readHeader(bytes.data());
    if (h.version == kMagicSwapped) {
        log("pvr: %s is a big-endian PVR, which is not supported", name);
        return std::nullopt;
    }
    if (h.version != kMagic) {
        log("pvr: %s is not a PVR v3 file (magic 0x%08x)", name, h.version);
        return std::nullopt;
    }
    if (h.pixelFormat != kRgba8888) {
        if (h.pixelFormat >> 32 == 0)
            log("pvr: %s uses compressed pixel format %llu; only uncompressed RGBA8888 is supported", name,
                static_cast<unsigned long long>(h.pixelFormat));
        else
            log("pvr: %s uses pixel format 0x%016llx; only uncompressed RGBA8888 is supported", name,
                static_cast<unsigned long long>(h.pixelFormat));
        return std::nullopt;
    }
    if (h.channelType != kChannelUnsignedByteNorm) {
        log("pvr: %s has channel type %u; only normalised unsigned bytes are supported", name, h.channelType);
        return std::nullopt;
    }
    if (h.depth != 1 || h.surfaces != 1 || h.faces != 1) {
        log("pvr: %s is a volume, array or cube map (depth %u, surfaces %u, faces %u); only flat images are "
            "supported",
            name, h.depth, h.surfaces, h.faces);
        return std::nullopt;
    }
    if (h.mipmaps == 0) {
        log("pvr: %s declares no mip levels", name);
        return std::nullopt;
    }
    if (h.width == 0 || h.height == 0 || h.width > kMaxPvrSide || h.height > kMaxPvrSide) {
        log("pvr: %s has size %ux%u, outside 1..%d", name, h.width, h.height, kMaxPvrSide);
        return std::nullopt;
    }
    const size_t afterHeader = bytes.size() - kHeaderSize;
    if (h.metadataSize > afterHeader) {
        log("pvr: %s has %u bytes of metadata but only %zu bytes follow the header", name, h.metadataSize,
            afterHeader);
        return std::nullopt;
    }
    // Both sides are capped above, so this cannot overflow size_t.
    const size_t pixelBytes = size_t{h.width} * h.height * 4;
    const size_t available = afterHeader - h.metadataSize;
    if (pixelBytes > available) {
        log("pvr: %s is truncated: %ux%u needs %zu pixel bytes, %zu present", name, h.width, h.height,
            pixelBytes, available);
        return std::nullopt;
    }

    const uint8_t* meta = bytes.data() + kHeaderSize;
    const std::optional<bool> bottomUp = storedBottomUp(meta, h.metadataSize);
    if (!bottomUp) {
        log("pvr: %s has a metadata entry that runs past its %u-byte metadata block", name, h.metadataSize);
        return std::nullopt;
    }

    DecodedImage image;
    image.width = static_cast<int>(h.width);
    image.height = static_cast<int>(h.height);
    image.premultiplied = (h.flags & kFlagPremultiplied) != 0;
    const uint8_t* pixels = meta + h.metadataSize;
    if (!*bottomUp) {
        image.rgba.assign(pixels, pixels + pixelBytes);
    } else {
        const size_t rowBytes = size_t{h.width} * 4;
        image.rgba.resize(pixelBytes);
        for (size_t row = 0; row < h.height; ++row)
            std::memcpy(image.rgba.data() + row * rowBytes, pixels + (h.height - 1 - row) * rowBytes,
                        rowBytes);
    }
    return image;
}

} // namespace eng
