// The settings file as a player's device could hold it after a crash, a bad disk or a hand edit: the input
// is the store file (the first half) and its write-ahead log (the rest, after a "\n--wal--\n" marker when
// there is one), opened as the game opens its store, read, written to and checked. A damaged store is
// moved aside and a fresh one started, a damaged log kept aside: nothing may crash, hang or leave the
// store unusable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/settings_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    namespace fs = std::filesystem;
    // In memory where the machine has it: every open and write syncs, which a disk makes slow.
    static const std::string dir = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return (base / ("td-fuzz-store-" + std::to_string(getpid()))).string() + "/";
    }();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t marker = input.find("\n--wal--\n");
    auto write = [](const std::string& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    write(dir + "settings.db", input.substr(0, marker));
    if (marker != std::string_view::npos)
        write(dir + "settings.db-wal", input.substr(marker + 9));

    eng::SettingsStore store;
    // Opened or moved aside and started fresh: either way a store to use.
    if (!store.open(dir + "settings.db"))
        std::abort();
    (void)store.getIntegerForKey("Money", 0);
    (void)store.getStringForKey("cur_limit_guan_0");
    if (!store.setIntegerForKey("Money", 42) || store.getIntegerForKey("Money", 0) != 42)
        std::abort();
    store.checkpoint();
    if (!store.checkIntegrity())
        std::abort();
    store.close();
    fs::remove_all(dir, ec);
    fuzz::endOfRun();
    return 0;
}
