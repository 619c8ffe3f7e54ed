// A Standard MIDI File read into one time-ordered list of channel events, in seconds, with the length of
// the piece rounded down to whole bars: that length is the loop a rendered tune repeats on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cg {

struct MidiEvent {
    double seconds = 0;
    uint8_t status = 0; // 0x80..0xEF: kind in the high nibble, channel in the low one
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct MidiSong {
    std::vector<MidiEvent> events; // sorted by time; at equal times in file order (track by track)
    double loopSeconds = 0;        // whole bars only
    int bars = 0;
};

// False with the reason in `error` when the bytes are not a MIDI file this reader takes (format 0 or 1,
// ticks per quarter note), when the piece is shorter than a bar, or when a note starts after its last
// whole bar (a tune must end on a bar line to loop).
bool readMidi(const std::vector<uint8_t>& bytes, MidiSong& song, std::string& error);

} // namespace cg
