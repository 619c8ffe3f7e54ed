// abc2midi as a child process, FluidSynth driven event by event at exact sample times.
#include "music_render.h"

#include "synth.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Covers both ends of making a tune: turning ABC text into MIDI bytes, and playing a parsed song
// into stereo samples that loop. The first runs abc2midi in a temporary folder and brings its
// output into memory before the folder goes. The second plays the song twice in a row through one
// synthesizer and keeps only the second pass, so notes and reverb still sounding at the loop's end
// are already present at its start. The soundfont search returns a path for the second step, or an
// empty one if there is none.
extern char** environ;

namespace cg {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Removes the temporary folder whatever way the conversion ends.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "contentgen-abc-XXXXXX").string();
        // mkdtemp writes the real name over the X's in the string itself. On failure the path
        // stays empty, which callers must check.
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempDir() {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
};

} // namespace

bool abcToMidi(const fs::path& abc, std::vector<uint8_t>& midi, std::string& error) {
    TempDir tmp;
    if (tmp.path.empty()) {
        error = "cannot make a temporary folder";
        return false;
    }
    const fs::path mid = tmp.path / "tune.mid";
    const fs::path log = tmp.path / "abc2midi.log";
    // The argument list points into these strings, so they must live until the process has been
    // started.
    const std::string in = abc.string(), out = mid.string();
    const char* argv[] = {"abc2midi", in.c_str(), "-o", out.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: standard output is opened on the log first, then standard error is made a
    // duplicate of it, so both land in one file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "abc2midi", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot run abc2midi (Debian package abcmidi)";
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated; the log and the MIDI file are read only
    // after the child has ended.
    while (waitpid(pid, &status, 0) < 0) {
    }
    const std::string said = readText(log);
    // A warning counts as a failure even when the exit status is 0, and the whole log goes into
    // the message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.find("Error") != std::string::npos ||
        said.find("Warning") != std::string::npos) {
        error = "abc2midi " + std::string(WIFEXITED(status) ? "failed" : "crashed") + ":\n" + said;
        return false;
    }
    std::ifstream file(mid, std::ios::binary);
    midi.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (midi.empty()) {
        error = "abc2midi wrote no MIDI file:\n" + said;
        return false;
    }
    return true;
}

fs::path findSoundfont() {
    for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

namespace {

// Longer than any note's release and the reverb's tail.
constexpr double kLeadSeconds = 6;

// Points into the song's event list, which must stay unchanged while the timeline is in use.
struct Timed {
    size_t sample;
    const MidiEvent* event;
};

void apply(fluid_synth_t* synth, const MidiEvent& e) {
    const int ch = e.status & 0x0f;
    switch (e.status & 0xf0) {
    case 0x80:
        fluid_synth_noteoff(synth, ch, e.data1);
        break;
    case 0x90:
        if (e.data2)
            fluid_synth_noteon(synth, ch, e.data1, e.data2);
        else
            fluid_synth_noteoff(synth, ch, e.data1);
        break;
    case 0xa0:
        fluid_synth_key_pressure(synth, ch, e.data1, e.data2);
        break;
    case 0xb0:
        fluid_synth_cc(synth, ch, e.data1, e.data2);
        break;
    case 0xc0:
        fluid_synth_program_change(synth, ch, e.data1);
        break;
    case 0xd0:
        fluid_synth_channel_pressure(synth, ch, e.data1);
        break;
    case 0xe0:
        // Joins two 7-bit halves, low one first: 0 and 64 give 8192, the centre position.
        fluid_synth_pitch_bend(synth, ch, e.data1 | (e.data2 << 7));
        break;
    }
}

// FluidSynth's own messages go to stderr only when they are errors.
void quietLog(int level, const char* message, void*) {
    if (level <= FLUID_ERR)
        std::fprintf(stderr, "contentgen: fluidsynth: %s\n", message);
}

} // namespace

bool renderLoop(const MidiSong& song, const fs::path& soundfont, std::vector<float>& stereo,
                std::string& error) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, quietLog, nullptr);
    const size_t loop = static_cast<size_t>(std::lround(song.loopSeconds * kSampleRate));
    // Of the first pass only its last seconds are heard (as the tails running into the kept pass), so
    // only they are rendered: earlier notes are skipped, earlier settings (programs, controllers) applied
    // at once where the rendering starts.
    const size_t lead = std::min(loop, static_cast<size_t>(kLeadSeconds * kSampleRate));
    // For a 20 s loop the lead is 6 s and rendering starts at 14 s. A program change at 3 s of the
    // first pass moves to 0, a note at 15 s to 1 s, and the second pass's note at 3 s to 9 s.
    const size_t from = loop - lead;
    std::vector<Timed> timeline;
    for (size_t pass = 0; pass < 2; ++pass)
        for (const MidiEvent& e : song.events) {
            size_t at = pass * loop + static_cast<size_t>(std::lround(e.seconds * kSampleRate));
            const uint8_t kind = e.status & 0xf0;
            if (at < from && (kind == 0x80 || kind == 0x90))
                continue;
            timeline.push_back({std::max(at, from) - from, &e});
        }
    // Many early settings now share sample 0; a stable sort keeps their order, so the last value
    // of a controller still wins.
    std::stable_sort(timeline.begin(), timeline.end(),
                     [](const Timed& a, const Timed& b) { return a.sample < b.sample; });

    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1); // one thread: the same sum every run
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_synth_t* synth = new_fluid_synth(settings);
    // The final 1 resets the channels' presets, so that they use the font just loaded.
    bool ok = synth && fluid_synth_sfload(synth, soundfont.c_str(), 1) != FLUID_FAILED;
    if (!ok) {
        error = "FluidSynth cannot load the soundfont " + soundfont.string();
    } else {
        const size_t total = lead + loop;
        std::vector<float> left(total), right(total);
        size_t done = 0;
        // Renders up to the given sample in blocks of at most 4096 and does nothing if that point
        // is already reached, so events at one sample are applied together with no sound between
        // them.
        auto renderTo = [&](size_t until) {
            while (done < until) {
                const int n = static_cast<int>(std::min<size_t>(until - done, 4096));
                fluid_synth_write_float(synth, n, left.data() + done, 0, 1, right.data() + done, 0, 1);
                done += static_cast<size_t>(n);
            }
        };
        for (const Timed& t : timeline) {
            // Events past the end of the second pass, such as late note-offs, are held to the
            // buffer's length.
            renderTo(std::min(t.sample, total));
            apply(synth, *t.event);
        }
        renderTo(total);
        stereo.resize(2 * loop);
        for (size_t i = 0; i < loop; ++i) {
            // Skipping the lead drops the first pass and keeps exactly one loop, interleaved left
            // then right.
            stereo[2 * i] = left[lead + i];
            stereo[2 * i + 1] = right[lead + i];
        }
    }
    // The synthesizer uses the settings object, so it has to be deleted first.
    if (synth)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return ok;
}

} // namespace cg
