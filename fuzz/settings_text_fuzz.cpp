// Settings values as text: whatever a save file holds must read as each type or be refused, and a value
// written back must read as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "services/store/settings_text.h"

namespace st = eng::settings_text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto i = st::toInt(text); i && st::toInt(st::fromInt(*i)) != i)
        __builtin_trap();
    if (auto b = st::toBool(text); b && st::toBool(st::fromBool(*b)) != b)
        __builtin_trap();
    if (auto f = st::toFloat(text); f && !std::isnan(*f)) {
        auto back = st::toFloat(st::fromFloat(*f));
        if (!back || *back != *f)
            __builtin_trap();
    }
    fuzz::endOfRun();
    return 0;
}
