// Tunes written as ABC text, turned into MIDI by abc2midi and played through FluidSynth with a General
// MIDI soundfont into stereo samples that loop without a seam.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "midi_file.h"

namespace cg {

// abc2midi run on `abc` in a private temporary folder. False (with abc2midi's own words in `error`) when
// it fails or warns: a warning there means a bar of the wrong length, which would break the loop.
bool abcToMidi(const std::filesystem::path& abc, std::vector<uint8_t>& midi, std::string& error);

// The General MIDI soundfont the tunes are played with; empty when none is installed.
std::filesystem::path findSoundfont();

// Interleaved stereo at 44.1 kHz, exactly song.loopSeconds long. The song is played twice in a row and
// the second pass kept, so its opening already holds the first pass's ringing notes and reverb, just as
// a loop played again does: the end runs into the start without a cut. (Of the first pass only the last
// few seconds are rendered: nothing earlier still sounds when the second begins.)
bool renderLoop(const MidiSong& song, const std::filesystem::path& soundfont, std::vector<float>& stereo,
                std::string& error);

} // namespace cg
