// What the program loads: a first frame loads only what it uses. The HTTP, package, sound, text and
// JPEG stacks are opened when first used, not linked up front, and the sound device only once the first
// frame is drawn, so a one-frame run of the first screen (which shows no text) maps none of them, while a
// battle's first frames, which draw its counters, open the text stack on the way. And the game library
// exports its entry points and nothing else: every native the phone's Java classes declare, the desktop
// host's calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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
    const std::string command = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + (dir / "ld").string() + " " +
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
    "libSDL2_image",  // a JPEG picture or a screenshot (PNG pictures are read through libpng)
    "libtiff.",       // SDL_image's
    "libwebp.",       // SDL_image's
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

// The names a command prints, one a line (its last word).
std::set<std::string> wordsPrinted(const std::string& command) {
    std::set<std::string> words;
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return words;
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
        std::string text(line);
        text.erase(text.find_last_not_of(" \n") + 1);
        words.insert(text.substr(text.find_last_of(' ') + 1));
    }
    EXPECT_EQ(pclose(out), 0) << command;
    return words;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The entry points the game library must export, from their declarations: the natives of the Java
// classes a phone ships, and the desktop host's calls.
std::set<std::string> declaredEntryPoints() {
    std::set<std::string> names{"JNI_OnLoad"};
    const fs::path java = fs::path(TD_SOURCE_DIR) / "host/java/src/com/kemo/cppbridge";
    const std::regex native(R"(\bnative\s+[\w\[\]]+\s+(\w+)\s*\()");
    for (const char* shipped : {"cppbridge", "GameRenderer"}) {
        const std::string text = fileText(java / (std::string(shipped) + ".java"));
        for (std::sregex_iterator m(text.begin(), text.end(), native), end; m != end; ++m)
            names.insert(std::string("Java_com_kemo_cppbridge_") + shipped + "_" + (*m)[1].str());
    }
    const std::string header = fileText(fs::path(TD_SOURCE_DIR) / "jni/desktop_entries.h");
    const std::regex call(R"(\b(td_\w+)\s*\()");
    for (std::sregex_iterator m(header.begin(), header.end(), call), end; m != end; ++m)
        names.insert((*m)[1].str());
    return names;
}

TEST(StartUp, TheGameLibraryExportsItsEntryPointsOnly) {
    const std::set<std::string> declared = declaredEntryPoints();
    ASSERT_GT(declared.size(), 30u) << "the declarations were read";
    ASSERT_TRUE(declared.count("Java_com_kemo_cppbridge_GameRenderer_nativeRender"));
    ASSERT_TRUE(declared.count("td_configure"));
    const std::set<std::string> exported =
        wordsPrinted(std::string("nm -D --defined-only ") + TD_GAME_LIBRARY + " 2>/dev/null");
    for (const std::string& name : declared)
        EXPECT_TRUE(exported.count(name)) << name << " is declared but the game library does not export it";
    for (const std::string& name : exported)
        EXPECT_TRUE(declared.count(name)) << name << " is exported but is no entry point";
}

} // namespace
