// Standard MIDI File reader: header, tracks, running status, tempo and time-signature meta events.
#include "midi_file.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace cg {
namespace {

// Reads the header, then walks the track chunks and gathers channel events stamped with absolute
// ticks, while tempo, bar length and end-of-track ticks are collected on the side. Only when every
// track has been read are the events merged by tick and converted to seconds, because a tempo
// change in one track governs the notes of all the others. Any damage stops the reading with a
// message in the error string.
struct TickEvent {
    uint64_t tick;
    size_t order;
    MidiEvent event;
};

// A bounds-checked cursor over bytes begin to end. It keeps a reference, so the vector must
// outlive it. A failed read may already have moved the position, so callers give up instead of
// retrying.
class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, size_t begin, size_t end) : b_(bytes), at_(begin), end_(end) {}
    bool done() const { return at_ >= end_; }
    bool u8(uint8_t& v) {
        if (at_ >= end_)
            return false;
        v = b_[at_++];
        return true;
    }
    bool bigEndian(int n, uint32_t& v) {
        v = 0;
        for (int i = 0; i < n; ++i) {
            uint8_t c;
            if (!u8(c))
                return false;
            v = (v << 8) | c;
        }
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool vlq(uint32_t& v) {
        // Each byte adds seven bits, and a set high bit means another follows: 0x81 0x48 gives 1 *
        // 128 + 72 = 200. A fourth byte that still asks for more is refused.
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t c;
            if (!u8(c))
                return false;
            v = (v << 7) | (c & 0x7f);
            if (!(c & 0x80))
                return true;
        }
        return false;
    }
    bool skip(uint32_t n) {
        // Comparing with the bytes left, not adding n to the position first, rules out a wrapped
        // sum.
        if (n > end_ - at_)
            return false;
        at_ += n;
        return true;
    }
    size_t at() const { return at_; }

private:
    const std::vector<uint8_t>& b_;
    size_t at_, end_;
};

} // namespace

bool readMidi(const std::vector<uint8_t>& bytes, MidiSong& song, std::string& error) {
    song = {};
    Reader head(bytes, 0, bytes.size());
    uint32_t magic = 0, headLen = 0, format = 0, tracks = 0, division = 0;
    // The three fields take six bytes; a longer header is accepted and its extra bytes skipped, so
    // the first track starts at the right place.
    if (!head.bigEndian(4, magic) || magic != 0x4d546864 || !head.bigEndian(4, headLen) || headLen < 6 ||
        !head.bigEndian(2, format) || !head.bigEndian(2, tracks) || !head.bigEndian(2, division) ||
        !head.skip(headLen - 6)) {
        error = "not a MIDI file";
        return false;
    }
    if (format > 1 || division == 0 || (division & 0x8000)) {
        error = "only format 0 and 1 with ticks per quarter note are read";
        return false;
    }
    std::vector<TickEvent> all;
    // The entry at tick 0 is the standard's default of 120 quarter notes a minute, in force until
    // a tempo event replaces it.
    std::map<uint64_t, uint32_t> tempos{{0, 500000}}; // tick -> microseconds per quarter note
    uint32_t barTicks = 4 * division;
    uint64_t lastTick = 0;
    size_t pos = head.at();
    for (uint32_t t = 0; t < tracks; ++t) {
        Reader chunk(bytes, pos, bytes.size());
        uint32_t id = 0, len = 0;
        if (!chunk.bigEndian(4, id) || id != 0x4d54726b || !chunk.bigEndian(4, len) ||
            len > bytes.size() - chunk.at()) {
            error = "track " + std::to_string(t) + " is damaged";
            return false;
        }
        // This reader ends with the track's own bytes, so a damaged event cannot run on into the
        // next chunk.
        Reader r(bytes, chunk.at(), chunk.at() + len);
        pos = chunk.at() + len;
        uint64_t tick = 0;
        // Running status starts afresh in each track, so a track's first channel event must carry
        // its own status byte.
        uint8_t running = 0;
        while (!r.done()) {
            uint32_t delta = 0;
            uint8_t status = 0;
            if (!r.vlq(delta) || !r.u8(status)) {
                error = "track " + std::to_string(t) + " ends inside an event";
                return false;
            }
            tick += delta;
            if (status == 0xff || status == 0xf0 || status == 0xf7) {
                uint8_t type = 0;
                uint32_t n = 0;
                if ((status == 0xff && !r.u8(type)) || !r.vlq(n)) {
                    error = "damaged meta event";
                    return false;
                }
                std::vector<uint8_t> data;
                for (uint32_t i = 0; i < n; ++i) {
                    uint8_t c;
                    if (!r.u8(c)) {
                        error = "damaged meta event";
                        return false;
                    }
                    data.push_back(c);
                }
                // The map is shared by all tracks; a later tempo read for the same tick replaces
                // the earlier one.
                if (status == 0xff && type == 0x51 && n == 3)
                    tempos[tick] = (uint32_t(data[0]) << 16) | (uint32_t(data[1]) << 8) | data[2];
                // The second byte is the power of two of the note value: 6/8 at 480 ticks a
                // quarter gives 6 * (1920 >> 3) = 1440 ticks. One bar length serves the whole
                // piece, the last one read.
                if (status == 0xff && type == 0x58 && n >= 2 && data[1] < 8)
                    barTicks = data[0] * (4 * division >> data[1]);
                // The length comes from the end-of-track events, not from the last note, so the
                // longest track decides and closing rests count.
                if (status == 0xff && type == 0x2f)
                    lastTick = std::max(lastTick, tick);
                continue;
            }
            MidiEvent e;
            if (status >= 0xf0) {
                error = "system events other than meta and sysex are not read";
                return false;
            }
            if (status & 0x80) {
                running = status;
                if (!r.u8(e.data1)) {
                    error = "damaged channel event";
                    return false;
                }
            } else {
                if (!running) {
                    error = "data byte with no running status";
                    return false;
                }
                // With the high bit clear, the byte just read as a status is really the first data
                // byte of an event that reuses the previous status.
                e.data1 = status;
            }
            e.status = running;
            const uint8_t kind = running & 0xf0;
            // Program change and channel pressure carry one data byte; for them data2 stays 0.
            if (kind != 0xc0 && kind != 0xd0 && !r.u8(e.data2)) {
                error = "damaged channel event";
                return false;
            }
            all.push_back({tick, all.size(), e});
        }
    }
    // A signature with a numerator of 0 gives a bar of 0 ticks, which must be caught before the
    // division below.
    if (barTicks == 0 || lastTick < barTicks) {
        error = "the piece is shorter than one bar";
        return false;
    }
    // Rounds down: 8000 ticks in bars of 1920 make 4 bars, and the loop ends at tick 7680.
    song.bars = static_cast<int>(lastTick / barTicks);
    const uint64_t loopTick = uint64_t(song.bars) * barTicks;
    std::stable_sort(all.begin(), all.end(), [](const TickEvent& a, const TickEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // Ticks to seconds through the tempo map.
    auto seconds = [&](uint64_t tick) {
        double s = 0;
        uint64_t from = 0;
        uint32_t tempo = 500000;
        for (const auto& [at, us] : tempos) {
            if (at >= tick)
                break;
            // Adds up each stretch at the tempo in force during it. With 480 ticks a quarter,
            // 500000 up to tick 960 and 250000 after it, tick 1440 falls at 1 + 0.25 = 1.25 s.
            s += double(at - from) * tempo / 1e6 / division;
            from = at;
            tempo = us;
        }
        return s + double(tick - from) * tempo / 1e6 / division;
    };
    for (const TickEvent& te : all) {
        // A note-on with velocity 0 is a note-off, so it may lie past the loop's end, as may any
        // other event that starts no note.
        const bool noteOn = (te.event.status & 0xf0) == 0x90 && te.event.data2 > 0;
        if (noteOn && te.tick >= loopTick) {
            error = "a note starts after the last whole bar (" + std::to_string(song.bars) + ")";
            return false;
        }
        MidiEvent e = te.event;
        e.seconds = seconds(te.tick);
        song.events.push_back(e);
    }
    song.loopSeconds = seconds(loopTick);
    return true;
}

} // namespace cg
