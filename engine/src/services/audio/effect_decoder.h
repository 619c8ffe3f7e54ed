// Decodes a sound effect file into a mixer chunk in the device's own format, with bounded work: the file
// is read only up to a size cap, and its decoded length is checked while it decodes, so a hostile file
// (a megabyte of silent frames expands a hundredfold) is refused early instead of filling memory.
#pragma once

#include <cstddef>
#include <string>

struct Mix_Chunk;

namespace eng {

struct EffectLimits {
    size_t maxFileBytes = 2u << 20; // far above any effect the game ships (its largest is 15 kB)
    double maxSeconds = 8;          // an effect is a short sound
};

// MP3 (mpg123), Ogg Vorbis (vorbisfile) and WAV (SDL). Null, with the reason in `why`, when the file is
// missing, not a regular file, over a cap, of another format or damaged. Needs the mixer open.
Mix_Chunk* decodeEffect(const std::string& file, std::string& why, const EffectLimits& limits = {});

} // namespace eng
