// Scripts of scripted play: any text is read into steps or refused with a message, and the steps keep
// the frame order and the limits the host relies on. scripts/fuzz closes the target's stderr, where
// refused lines are reported.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto steps = parseScript(text, "fuzz.txt");
    if (steps) {
        long previous = 0;
        for (const ScriptStep& s : *steps) {
            if (s.frame < previous || s.frame < 0 || s.frame > kMaxScriptFrame)
                __builtin_trap();
            if (s.kind == ScriptStep::Kind::Drag && (s.steps <= 0 || s.frame + s.steps < s.frame))
                __builtin_trap();
            previous = s.frame;
        }
    }
    return 0;
}
