// The promotion settings document as a promotion server would send it: read for a few game ids, with
// every stored pair checked against the reader's own promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "promo/PromoSettings.h"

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
