// A name or text from outside (a file's name, a frame, class or layer name inside a file, a store's path)
// that holds control characters reaches the log escaped: it can neither start a line of its own nor send
// a terminal sequence. One case a reader that quotes outside text in its log line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "assets/picture_header.h"
#include "engine/audio_engine.h"
#include "engine/autorelease_pool.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/node_loader_library.h"
#include "engine/plist.h"
#include "engine/pvr.h"
#include "engine/render_device.h"
#include "engine/scene_reader.h"
#include "engine/settings_store.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/tmx.h"
#include "services/net/zip_extract.h"

namespace fs = std::filesystem;

namespace {

// A newline, an OSC title sequence ended by BEL, and the one-byte CSI (U+009B) as UTF-8.
const std::string kHostile = "evil\n\x1b]0;owned\x07\xc2\x9b"
                             "2Jname";

// Copies the characters without a terminating zero, so the parsers get exactly the text given.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

bool hasRawControl(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Made unsigned first: where char is signed, bytes from 0x80 up are negative and would
        // count as below 0x20, flagging ordinary UTF-8 text.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7f)
            return true;
        if (c == 0xc2 && i + 1 < line.size() && (static_cast<unsigned char>(line[i + 1]) & 0xe0) == 0x80)
            return true;
    }
    return false;
}

class QuotedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("td-quoted-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        savedRoot_ = eng::FileUtils::instance().getResourceRoot();
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setResourceRoot(dir_.string());
        // With no search paths and an empty folder as the root, lookups of the hostile name have
        // nowhere to succeed, and each reader has to report it.
        eng::FileUtils::instance().setSearchPaths({});
        eng::setLogEcho(false);
    }
    void TearDown() override {
        eng::AutoreleasePool::instance().drain();
        eng::AudioEngine::instance().end();
        eng::FileUtils::instance().setResourceRoot(savedRoot_);
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        eng::setLogEcho(true);
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder can't fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }

    fs::path dir_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(QuotedNamesTest, OutsideTextReachesTheLogEscaped) {
    // Each entry drives one reader into a failure that it logs. Some get the hostile text as the
    // name or path. Others get it from inside a file, written there as an XML or JSON escape, so
    // the control characters appear only once the parser has decoded it.
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"a file no folder holds", [] { eng::FileUtils::instance().readData(kHostile); }},
        {"a property list", [] { eng::parsePlist(bytesOf("not a plist"), kHostile); }},
        {"a tile map", [] { eng::parseTmx(bytesOf("<map"), kHostile); }},
        {"a tile map's layer",
         [] {
             // XML character references bring the control characters into the layer's name.
             eng::parseTmx(bytesOf(R"(<map version="1.0" orientation="orthogonal" width="2" height="2" )"
                                   R"(tilewidth="8" tileheight="8"><layer name="evil&#27;]0;owned&#7;" )"
                                   R"(width="2" height="2"/></map>)"),
                           "maps/m.tmx");
         }},
        {"a PVR picture", [] { eng::decodePvr(bytesOf("PVR"), kHostile); }},
        {"a picture header", [] { eng::readPictureHeader(bytesOf("neither png nor jpeg"), kHostile); }},
        {"a picture", [] { eng::TextureCache::instance().addImage(kHostile); }},
        {"a frame name", [] { eng::SpriteFrameCache::instance().spriteFrameByName(kHostile); }},
        {"a frame list's frame",
         [this] {
             write("atlas.png", "");
             eng::SpriteFrameCache::instance().addSpriteFramesWithFile(
                 write("frames.plist", "<plist><dict><key>frames</key><dict><key>evil&#x1b;[2J</key>"
                                       "<dict/></dict></dict></plist>"),
                 "atlas.png");
         }},
        {"a scene file",
         [] {
             eng::NodeLoaderLibrary library;
             eng::SceneReader(library).readNodeGraphFromFile(kHostile);
         }},
        {"a scene file's class",
         [this] {
             eng::NodeLoaderLibrary library;
             eng::SceneReader(library).readNodeGraphFromFile(
                 write("scene.json",
                       "{\"root\": {\"type\": \"Node\", \"class\": \"evil\\u001b]0;owned\\u0007\"}}"));
         }},
        {"a store's path", [this] { eng::SettingsStore().open((dir_ / kHostile / "store.db").string()); }},
        {"a package", [this] { eng::net::extractZip((dir_ / kHostile).string(), (dir_ / "out").string()); }},
        {"a sound", [] { eng::AudioEngine::instance().playEffect(kHostile); }},
        {"a screenshot",
         [this] {
             if (auto device = eng::RenderDevice::createHeadless(8, 8))
                 device->saveScreenshot((dir_ / "no-such-folder" / kHostile).string());
         }},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a line from an earlier reader can't satisfy the checks
        // for this one.
        eng::clearLogLines();
        c.run();
        const std::vector<std::string> lines = eng::logLines();
        // A silent reader would otherwise get through the loop below without a single check.
        ASSERT_FALSE(lines.empty()) << c.what << ": said nothing";
        bool quoted = false;
        for (const std::string& line : lines) {
            // The failure message is itself passed through printable, or a failing case would send
            // the raw sequence to the terminal of whoever runs the test.
            EXPECT_FALSE(hasRawControl(line)) << c.what << ": " << eng::printable(line, 4096);
            // The escape has to show as visible text, a backslash followed by x1b. Two forms are
            // accepted because the frame list's name carries a different sequence from the other
            // cases. One line with it is enough, as a reader may log more than one.
            quoted = quoted || line.find("\\x1b]0;owned") != std::string::npos ||
                     line.find("\\x1b[2J") != std::string::npos;
        }
        // Needed besides the raw check: a reader that left the name out of its message would pass
        // that one while hiding which input was bad.
        EXPECT_TRUE(quoted) << c.what
                            << ": the escaped text is not quoted: " << eng::printable(lines[0], 4096);
    }
}

} // namespace
