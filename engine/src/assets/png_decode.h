// PNG bytes to straight-alpha RGBA8888 through libpng, read as the picture loader has always read them:
// 16-bit channels cut to their high byte, low bit depths, palettes and grey expanded, transparency
// (tRNS) to alpha, no gamma applied: pixel for pixel what SDL_image's reader gave, but for a grey picture
// with a transparent value, where SDL_image did not clear that grey. Only the texture decoder calls it,
// after the header walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// False with the reason in `why` when the bytes are not a whole, readable PNG.
bool decodePng(const std::vector<uint8_t>& data, int& width, int& height, std::vector<uint8_t>& rgba,
               std::string& why);

} // namespace eng
