// The write-ahead log's layout (SQLite's file format): a 32-byte header (magic, format version, page size,
// checkpoint sequence, two salts, a checksum of the first 24 bytes), then frames of a 24-byte header (page
// number, database size for a commit frame, the two salts, a checksum running on from the one before over
// the frame header's first 8 bytes and the page) and one page each. The magic's lowest bit tells the byte
// order of the checksum's words; every other field is big-endian.
#include "services/store/wal_check.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace eng {
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct Checksum {
    uint32_t s0 = 0, s1 = 0;
    bool operator==(const Checksum&) const = default;
};

// SQLite's checksum over a multiple of 8 bytes, running on from `sum`.
Checksum checksum(const uint8_t* data, size_t size, bool bigEndianWords, Checksum sum) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t x0, x1;
        if (bigEndianWords) {
            x0 = bigEndian(data + i);
            x1 = bigEndian(data + i + 4);
        } else {
            x0 = uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 | uint32_t{data[i + 2]} << 16 |
                 uint32_t{data[i + 3]} << 24;
            x1 = uint32_t{data[i + 4]} | uint32_t{data[i + 5]} << 8 | uint32_t{data[i + 6]} << 16 |
                 uint32_t{data[i + 7]} << 24;
        }
        sum.s0 += x0 + sum.s1;
        sum.s1 += x1 + sum.s0;
    }
    return sum;
}

WalCheck damage(std::string why) {
    return WalCheck{true, std::move(why)};
}

} // namespace

WalCheck checkWriteAheadLog(const std::string& walPath) {
    std::ifstream in(walPath, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return {};
    if (static_cast<size_t>(size) < kHeaderSize)
        return damage("the log is " + std::to_string(size) + " bytes, shorter than its header");
    in.seekg(0);
    uint8_t header[kHeaderSize];
    if (!in.read(reinterpret_cast<char*>(header), kHeaderSize))
        return damage("the log cannot be read");
    const uint32_t magic = bigEndian(header), pageSize = bigEndian(header + 8);
    const bool pageSizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    if ((magic & ~1u) != 0x377f0682u || bigEndian(header + 4) != 3007000u || !pageSizeOk)
        return damage("the log's header is not a write-ahead log's");
    const bool bigEndianWords = (magic & 1u) != 0;
    Checksum sum = checksum(header, 24, bigEndianWords, {});
    if (!(sum == Checksum{bigEndian(header + 24), bigEndian(header + 28)}))
        return damage("the log's header fails its checksum");
    const uint32_t salt1 = bigEndian(header + 16), salt2 = bigEndian(header + 20);

    const size_t frameSize = kFrameHeaderSize + pageSize;
    const size_t frames = (static_cast<size_t>(size) - kHeaderSize) / frameSize;
    std::vector<uint8_t> frame(frameSize);
    size_t firstBad = frames;
    for (size_t i = 0; i < frames; ++i) {
        if (!in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frameSize)))
            return damage("the log cannot be read");
        const bool thisGeneration =
            bigEndian(frame.data() + 8) == salt1 && bigEndian(frame.data() + 12) == salt2;
        if (firstBad < frames) {
            // Past a failing frame: another frame of the same generation means the failure is inside the
            // log, not a write cut short at its end.
            if (thisGeneration)
                return damage("frame " + std::to_string(firstBad + 1) + " of " + std::to_string(frames) +
                              " fails its checksum, and SQLite drops it and every frame after it");
            continue;
        }
        if (!thisGeneration)
            break; // frames of an earlier generation, left when the log was started over: not in use
        sum = checksum(frame.data(), 8, bigEndianWords, sum);
        sum = checksum(frame.data() + kFrameHeaderSize, pageSize, bigEndianWords, sum);
        if (!(sum == Checksum{bigEndian(frame.data() + 16), bigEndian(frame.data() + 20)}))
            firstBad = i;
    }
    return {};
}

} // namespace eng
