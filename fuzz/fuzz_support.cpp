// Shared set-up of the fuzz targets.
#include "fuzz_support.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/autorelease_pool.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace fuzz {

// Gives each fuzzing process its own temporary resource folder and the helpers that fill it.
// setUp() runs its work once and the writers call it themselves, so a target may write files
// without calling it first. endOfRun() clears what one input leaves in the autorelease pool and
// the log, so that it does not pile up over many runs.
const std::string& setUp() {
    static const std::string folder = [] {
        eng::setLogEcho(false);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        namespace fs = std::filesystem;
        // The process id keeps fuzzers running side by side out of each other's files.
        fs::path root = fs::temp_directory_path() / ("td-fuzz-" + std::to_string(getpid()));
        fs::create_directories(root / "data");
        eng::FileUtils::instance().setResourceRoot(root.string());
        eng::FileUtils::instance().setSearchPaths({});
        eng::FileUtils::instance().setWritablePath((root / "data").string());
        // The folder goes when the process ends normally; a crashed run leaves it for inspection.
        static const std::string keep = root.string();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(keep, ignored);
        });
        return root.string() + "/";
    }();
    return folder;
}

void writeResource(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path path = setUp() + name;
    std::filesystem::create_directories(path.parent_path());
    // Truncated so that a shorter input leaves no tail of the previous one behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeResource(const std::string& name, const std::string& text) {
    writeResource(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void setUpTileMap(const std::string& input) {
    // Only the first call's `input` counts: later calls copy nothing, so a process should keep to
    // one name.
    static const bool ready = [&input] {
        setUp();
        for (const char* name : {"map.tmx", "tiles.tsx", "tiles.png", "solid.png"}) {
            if (name == input)
                continue;
            std::ifstream in(std::string(TD_FIXTURES_DIR) + "/tilemap/" + name, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            writeResource(name, bytes.str());
        }
        return true;
    }();
    (void)ready;
}

std::vector<uint8_t> tinyPng(int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 40, 255));
    // Room for the encoded file, which must fit in 64 KiB; the buffer is cut to the written length
    // below.
    std::vector<uint8_t> bytes(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 0 keeps the stream open, since its position afterwards is the PNG's size.
    IMG_SavePNG_RW(surface, rw, 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return bytes;
}

void endOfRun() {
    // Drained first, so lines logged while objects are released are cleared as well.
    eng::AutoreleasePool::instance().drain();
    eng::clearLogLines();
}

} // namespace fuzz
