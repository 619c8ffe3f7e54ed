// The desktop host's command line: the input split at NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"tower-defense"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    Options o;
    std::string error;
    if (parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error)) {
        if (o.width < 1 || o.width > kMaxSurfaceSide || o.height < 1 || o.height > kMaxSurfaceSide ||
            o.frames < -1)
            __builtin_trap(); // accepted options are always in range
    } else if (error.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
