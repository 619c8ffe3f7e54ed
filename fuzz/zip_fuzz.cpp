// ZIP extraction of downloaded packages: whatever the package holds, nothing may land outside the
// folder it is unpacked into, and a refused package writes nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz_support.h"
#include "services/net/zip_extract.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path root = fuzz::setUp();
    const fs::path out = root / "out" / "package";
    fs::remove_all(root / "out");
    fs::create_directories(out);
    fuzz::writeResource("package.zip", data, size);
    eng::net::UnzipLimits limits;
    limits.maxTotalBytes = 4u << 20; // keeps each run quick; the cap itself is what is exercised
    const auto result = eng::net::extractZip((root / "package.zip").string(), out.string(), limits);
    // Only the package folder may appear under out/, and only an accepted package may fill it.
    for (const auto& entry : fs::directory_iterator(root / "out"))
        if (entry.path() != out)
            __builtin_trap();
    if (result == eng::net::UnzipResult::Refused && !fs::is_empty(out))
        __builtin_trap();
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_symlink())
            __builtin_trap();
    fuzz::endOfRun();
    return 0;
}
