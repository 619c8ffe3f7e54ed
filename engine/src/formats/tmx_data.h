// Decoding the payload of a TMX layer's <data>: base64, zlib/gzip and csv. Each returns false with a short
// reason for the caller's log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::tmx {

// Standard alphabet; whitespace is skipped, '=' only as trailing padding.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out, std::string& error);
// zlib or gzip (detected from the stream header); the stream must end and hold exactly `expected` bytes.
bool inflateExactly(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out,
                    std::string& error);
// Comma-separated unsigned 32-bit numbers, whitespace around them allowed.
bool parseCsv(std::string_view text, std::vector<uint32_t>& out, std::string& error);
// Little-endian 32-bit gids; the byte count must be a multiple of 4.
bool gidsFromBytes(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& out, std::string& error);

} // namespace eng::tmx
