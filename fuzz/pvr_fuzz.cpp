// PVR v3 textures straight into the reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/pvr.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    std::vector<uint8_t> bytes(data, data + size);
    auto image = eng::decodePvr(bytes, "fuzz.pvr");
    if (image && image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4)
        __builtin_trap(); // a decoded picture must hold exactly its pixels
    fuzz::endOfRun();
    return 0;
}
