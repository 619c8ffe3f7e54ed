// MP3 encoding through LAME, set up for byte-stable output: constant bit rate, no Xing/LAME tag, no ID3.
#pragma once

#include <cstdint>
#include <vector>

namespace cg {

// Mono 44.1 kHz samples in -1..1 to an MP3 stream; empty on failure (with a log line).
std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int kbps = 96);

} // namespace cg
