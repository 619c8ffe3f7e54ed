// The header walk every PNG and JPEG picture goes through before it is decoded: the file must be one of
// the two, its structure must hold together (every PNG chunk and JPEG segment inside the file), and its
// size must be one a texture can have. Pictures come from downloads as well as from the package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// 4096 is the largest texture side the phones the game runs on accept, and four times the longest side of
// any picture in the game; the pixel cap keeps a decoded picture at or under 64 MB of RGBA.
constexpr int kMaxPictureSide = 4096;
constexpr int64_t kMaxPicturePixels = int64_t{kMaxPictureSide} * kMaxPictureSide;

struct PictureHeader {
    enum class Kind { Png, Jpeg } kind;
    int width = 0, height = 0;
};

// nullopt (and one log line naming `nameForLog`) when the bytes are not a PNG or JPEG whose chunks or
// segments fit the file, or its size is zero or past the caps.
std::optional<PictureHeader> readPictureHeader(const std::vector<uint8_t>& bytes,
                                               const std::string& nameForLog);

} // namespace eng
