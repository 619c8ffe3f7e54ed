// PVR version 3 textures: only the uncompressed 8-bit RGBA layout, top mip level only. Files whose
// orientation metadata says "bottom row first" are flipped so rows always come top to bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
    bool premultiplied = false; // the file says its colours are already multiplied by alpha
};

// Largest side accepted; bigger headers are treated as hostile.
constexpr int kMaxPvrSide = 16384;

// nullopt plus one log line naming the file for anything else: wrong magic, compressed or other pixel
// formats, cube maps, arrays or volumes, sizes past the cap, metadata or pixels past the end of the data.
std::optional<DecodedImage> decodePvr(const std::vector<uint8_t>& bytes, const std::string& nameForLog);

} // namespace eng
