// MP3 encoding through LAME, set up for byte-stable output: constant bit rate, no ID3. Every stream starts
// with LAME's info frame, which names the encoder delay and the padding, so a decoder that honours it
// (mpg123, under SDL_mixer) gives back exactly the samples encoded: a loop stays sample-exact.
#pragma once

#include <cstdint>
#include <vector>

namespace cg {

// Mono 44.1 kHz samples in -1..1 to an MP3 stream; empty on failure (with a log line).
std::vector<uint8_t> encodeMp3(const std::vector<float>& samples, int kbps = 96);

// Interleaved stereo (left, right, ...) 44.1 kHz samples in -1..1, joint stereo. LAME's quality 7 (its
// faster search) keeps a minute of music to about a second; at 128 kbps it is not told apart by ear.
std::vector<uint8_t> encodeMp3Stereo(const std::vector<float>& interleaved, int kbps = 128, int quality = 7);

} // namespace cg
