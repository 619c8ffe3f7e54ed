// The promotion settings document as a promotion server would send it: read for a few game ids, with
// every stored pair checked against the reader's own promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "promo/PromoSettings.h"

// Allocation stacks of two frames: JsonCpp is a system library built without frame pointers, so the
// sanitizer's fast unwinder walks on through whatever its frames hold, and nearly every allocation of a
// new input records a "new" stack, kept for the process's life: the sanitizer's stack store grew to 2 GB
// in 19 minutes (a plain build stays at 31 MB). Two frames (the allocation and its caller) are read
// exactly; the caller of a fault's own stack is still unwound in full.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=2";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string body(reinterpret_cast<const char*>(data), size);
    for (int gameId : {0, 1, 7}) {
        for (const promo::Setting& setting : promo::readGameSettings(body, gameId)) {
            // A server may never write the game's own progress keys.
            if (promo::isReservedSettingKey(setting.key))
                std::abort();
        }
    }
    fuzz::endOfRun();
    return 0;
}
