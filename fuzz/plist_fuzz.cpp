// Property lists, XML and binary, as "option.plist", "string.plist" or a download would hand them over;
// every string read is also tried as a frame-list point, size and rectangle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/plist.h"
#include "fuzz_support.h"

namespace {
void walk(const eng::Value& v) {
    if (v.isString()) {
        (void)eng::parseRect(v.asString());
        (void)eng::parseVec2(v.asString());
        (void)eng::parseSize(v.asString());
    } else if (v.isVector()) {
        for (const eng::Value& item : v.asVector())
            walk(item);
    } else if (v.isMap()) {
        for (const auto& [key, item] : v.asMap())
            walk(item);
    } else {
        (void)v.asInt();
        (void)v.asDouble();
        (void)v.asBool();
        (void)v.asString();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    std::vector<uint8_t> bytes(data, data + size);
    if (auto value = eng::parsePlist(bytes, "fuzz.plist"))
        walk(*value);
    fuzz::endOfRun();
    return 0;
}
