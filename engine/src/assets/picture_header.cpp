// PNG chunks and JPEG segments walked by hand, before SDL_image sees the bytes: a chunk length that runs
// past the end of the file makes the PNG decoder wait for bytes that never come.
#include "assets/picture_header.h"

#include <cstring>

#include "engine/log.h"

namespace eng {
namespace {

uint32_t readBe32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint16_t readBe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool sizeOk(int64_t w, int64_t h, const char* kind, const char* name) {
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels) {
        log("texture: picture \"%s\" is a %s of %lldx%lld; pictures must be 1..%d on a side", name, kind,
            static_cast<long long>(w), static_cast<long long>(h), kMaxPictureSide);
        return false;
    }
    return true;
}

// Signature, IHDR first, every chunk (length, type, data, CRC) inside the file, IEND last.
std::optional<PictureHeader> pngHeader(const std::vector<uint8_t>& b, const char* name) {
    size_t at = sizeof kPngSignature;
    PictureHeader header{PictureHeader::Kind::Png};
    bool first = true;
    for (;;) {
        if (b.size() - at < 8) {
            log("texture: picture \"%s\" is a PNG that ends before its IEND chunk", name);
            return std::nullopt;
        }
        const uint32_t length = readBe32(&b[at]);
        const uint8_t* type = &b[at + 4];
        // PNG lengths are at most 2^31 - 1; the data and its 4-byte CRC must both be in the file.
        if (length > 0x7fffffffu || b.size() - at - 8 < 4 || length > b.size() - at - 12) {
            log("texture: picture \"%s\" is a PNG whose chunk at byte %zu claims %u bytes, past the end of "
                "the file",
                name, at, length);
            return std::nullopt;
        }
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                log("texture: picture \"%s\" is a PNG that does not start with its header chunk", name);
                return std::nullopt;
            }
            header.width = static_cast<int>(readBe32(&b[at + 8]) & 0x7fffffff);
            header.height = static_cast<int>(readBe32(&b[at + 12]) & 0x7fffffff);
            if (!sizeOk(readBe32(&b[at + 8]), readBe32(&b[at + 12]), "PNG", name))
                return std::nullopt;
            first = false;
        }
        at += 12 + size_t{length};
        if (std::memcmp(type, "IEND", 4) == 0)
            return header;
    }
}

// SOI, then marker segments up to the first frame header (SOFn), each segment inside the file.
std::optional<PictureHeader> jpegHeader(const std::vector<uint8_t>& b, const char* name) {
    size_t at = 2;
    while (at < b.size()) {
        if (b[at] != 0xff) {
            log("texture: picture \"%s\" is a JPEG with a broken marker at byte %zu", name, at);
            return std::nullopt;
        }
        while (at < b.size() && b[at] == 0xff) // fill bytes
            ++at;
        if (at >= b.size())
            break;
        const uint8_t marker = b[at++];
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) // no length follows these
            continue;
        if (marker == 0xd9 || marker == 0xda) // end of image, or scan data before any frame header
            break;
        if (b.size() - at < 2 || readBe16(&b[at]) < 2 || readBe16(&b[at]) > b.size() - at) {
            log("texture: picture \"%s\" is a JPEG whose segment at byte %zu runs past the end of the file",
                name, at);
            return std::nullopt;
        }
        const size_t length = readBe16(&b[at]);
        const bool frameHeader =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frameHeader) {
            if (length < 8) {
                log("texture: picture \"%s\" is a JPEG with a short frame header", name);
                return std::nullopt;
            }
            const int height = readBe16(&b[at + 3]), width = readBe16(&b[at + 5]);
            if (!sizeOk(width, height, "JPEG", name))
                return std::nullopt;
            return PictureHeader{PictureHeader::Kind::Jpeg, width, height};
        }
        at += length;
    }
    log("texture: picture \"%s\" is a JPEG without a frame header", name);
    return std::nullopt;
}

} // namespace

std::optional<PictureHeader> readPictureHeader(const std::vector<uint8_t>& bytes,
                                               const std::string& nameForLog) {
    const std::string shown = printable(nameForLog, 4096); // the name as log lines quote it
    const char* name = shown.c_str();
    if (bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return pngHeader(bytes, name);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return jpegHeader(bytes, name);
    log("texture: picture \"%s\" is neither a PNG nor a JPEG", name);
    return std::nullopt;
}

} // namespace eng
