// What the program loads: a first frame loads only what it uses. The HTTP, package, sound and text
// stacks are opened when first used, not linked up front, so a one-frame run of the first screen (which
// shows no text and plays no sound yet with the sound off) maps none of them, while a battle's first
// frame, which draws its counters, opens the text stack on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The file names of every object ld.so mapped during the run (its own log, one link map per object).
std::set<std::string> librariesLoaded(const std::string& args) {
    const fs::path dir = fs::temp_directory_path() / ("td-start-up-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string command = "TD_AUDIO=off LD_DEBUG=files LD_DEBUG_OUTPUT=" + (dir / "ld").string() + " " +
                                TD_GAME_BINARY + " --res-dir " + TD_RES_DIR + " --data-dir " + dir.string() +
                                " --headless " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("ld.", 0) != 0)
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("file=");
            if (line.find("generating link map") == std::string::npos || at == std::string::npos)
                continue;
            const std::string path = line.substr(at + 5, line.find_first_of(" \t", at) - at - 5);
            names.insert(fs::path(path).filename().string());
        }
    }
    fs::remove_all(dir);
    return names;
}

bool loads(const std::set<std::string>& loaded, const std::string& prefix) {
    for (const std::string& name : loaded)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Each with what first needs it. (libmpg123 is opened on first use too, but SDL's sound-server client
// brings it in through libsndfile even in a bare SDL program.)
const char* const kOpenedOnFirstUse[] = {
    "libcurl.",       // a request
    "libzip.",        // a downloaded package
    "libcrypto.",     // libzip's
    "libSDL2_mixer",  // the sound device
    "libfluidsynth.", // the mixer's
    "libvorbisfile.", // an Ogg effect
    "libSDL2_ttf",    // a label
    "libfreetype.",   // the label's fonts
    "libharfbuzz.",   // their shaping
    "libfontconfig.", // a font's family
    "libfribidi.",    // right-to-left text
    "libunibreak.",   // a line to break
};

TEST(StartUp, TheFirstScreensFirstFrameLoadsNoStackItDoesNotUse) {
    const std::set<std::string> loaded = librariesLoaded("--frames 1");
    ASSERT_TRUE(loads(loaded, "libSDL2-2.0")) << "the run's link maps were read";
    for (const char* library : kOpenedOnFirstUse)
        EXPECT_FALSE(loads(loaded, library)) << library << " is loaded by a run that does not use it";
}

TEST(StartUp, TheTextStackOpensWithTheFirstLabel) {
    const std::set<std::string> loaded = librariesLoaded("--stage 0 --frames 2");
    for (const char* library : {"libSDL2_ttf", "libfreetype.", "libfontconfig."})
        EXPECT_TRUE(loads(loaded, library)) << library << " (the battle's counters are labels)";
    EXPECT_FALSE(loads(loaded, "libcurl.")) << "a battle makes no request";
}

} // namespace
