// The music: a menu theme and one battle theme per map set, written as ABC text in content/music/,
// turned into MIDI by abc2midi, played through FluidSynth with a General MIDI soundfont and encoded as
// stereo MP3s that loop on a bar line.
//
// The tunes render at once, each in a child process of its own: FluidSynth instances on threads of one
// process share lazily filled sample data and then render slightly differently from run to run, while
// separate processes give the same bytes every time.
#include "midi_file.h"
#include "mp3.h"
#include "music_render.h"
#include "output.h"
#include "synth.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace cg {
namespace {
namespace fs = std::filesystem;

struct Tune {
    const char* source; // under content/music/
    const char* file;   // under the resource folder
};

// The menu theme keeps the start-up music's name; the battle themes follow the map sets' order.
constexpr Tune kTunes[] = {
    {"menu.abc", "music/background.mp3"},
    {"battle_sky.abc", "music/battle_sky.mp3"},
    {"battle_grassland.abc", "music/battle_grassland.mp3"},
    {"battle_seafloor.abc", "music/battle_seafloor.mp3"},
};

constexpr double kMinimumSeconds = 60;
// Every tune is brought to the same loudness, with its peaks kept well below full scale so the effects
// have room above it.
constexpr double kTargetRms = 0.085; // about -21 dBFS
constexpr double kPeakCeiling = 0.6;

void level(std::vector<float>& stereo) {
    double sum = 0, peak = 0;
    for (float s : stereo) {
        sum += double(s) * s;
        peak = std::max(peak, double(std::fabs(s)));
    }
    if (peak <= 0)
        return;
    const double rms = std::sqrt(sum / double(stereo.size()));
    const double gain = std::min(kTargetRms / rms, kPeakCeiling / peak);
    for (float& s : stereo)
        s = static_cast<float>(s * gain);
}

bool render(const fs::path& abc, const fs::path& soundfont, std::vector<uint8_t>& mp3, std::string& error) {
    std::vector<uint8_t> midi;
    MidiSong song;
    std::vector<float> stereo;
    if (!abcToMidi(abc, midi, error) || !readMidi(midi, song, error) ||
        !renderLoop(song, soundfont, stereo, error))
        return false;
    if (song.loopSeconds < kMinimumSeconds) {
        error = "the tune is " + std::to_string(song.loopSeconds) + " s long, shorter than " +
                std::to_string(kMinimumSeconds) + " s";
        return false;
    }
    level(stereo);
    mp3 = encodeMp3Stereo(stereo, 128);
    if (mp3.empty())
        error = "MP3 encoding failed";
    return !mp3.empty();
}

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The child's half: render, leave the MP3 (or the reason it failed) in `work`, and end.
[[noreturn]] void renderInChild(const fs::path& abc, const fs::path& soundfont, const fs::path& work) {
    std::vector<uint8_t> mp3;
    std::string error;
    const bool ok = render(abc, soundfont, mp3, error);
    std::ofstream(work / (ok ? "tune.mp3" : "error.txt"), std::ios::binary)
        .write(ok ? reinterpret_cast<const char*>(mp3.data()) : error.data(),
               static_cast<std::streamsize>(ok ? mp3.size() : error.size()));
    std::_Exit(ok ? 0 : 1);
}

} // namespace

CONTENT_RECIPE(music_themes) {
    const fs::path soundfont = findSoundfont();
    if (soundfont.empty()) {
        std::fprintf(stderr, "contentgen: no General MIDI soundfont (Debian package timgm6mb-soundfont)\n");
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "contentgen-music-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "contentgen: cannot make a temporary folder for the music\n");
        return false;
    }
    const fs::path work = pattern;
    std::fflush(nullptr); // nothing buffered is written twice by the children
    constexpr size_t count = std::size(kTunes);
    pid_t children[count] = {};
    for (size_t i = 0; i < count; ++i) {
        const fs::path folder = work / std::to_string(i);
        fs::create_directory(folder);
        children[i] = fork();
        if (children[i] == 0)
            renderInChild(out.contentRoot() / "music" / kTunes[i].source, soundfont, folder);
    }
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        const fs::path folder = work / std::to_string(i);
        int status = 0;
        if (children[i] < 0 || waitpid(children[i], &status, 0) != children[i]) {
            std::fprintf(stderr, "contentgen: music/%s: cannot start its renderer\n", kTunes[i].source);
            ok = false;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const std::vector<uint8_t> said = readAll(folder / "error.txt");
            std::fprintf(stderr, "contentgen: music/%s: %s\n", kTunes[i].source,
                         said.empty() ? "the renderer crashed"
                                      : std::string(said.begin(), said.end()).c_str());
            ok = false;
        } else {
            ok = out.bytes(kTunes[i].file, readAll(folder / "tune.mp3")) && ok;
        }
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return ok;
}

} // namespace cg
