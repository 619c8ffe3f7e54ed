// Writing files under the resource root.
#include "output.h"

#include "canvas.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace cg {

// Keeps the list that recipe registrars fill, and turns paths relative to a resource folder into
// files on disk. Text goes through the byte writer; that writer and the picture writer both create
// the parent folder first and report failure as false. The list is a function-local static, so a
// registrar running during static initialisation in another source file finds it already
// constructed.
std::vector<Recipe>& recipes() {
    static std::vector<Recipe> all;
    return all;
}

std::filesystem::path Output::pathFor(const std::string& relative, const char* folder) const {
    return root_ / folder / relative;
}

static bool makeParent(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "contentgen: cannot create folder %s: %s\n", path.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

bool Output::picture(const std::string& relative, const Canvas& canvas, const char* folder) {
    std::filesystem::path path = pathFor(relative, folder);
    return makeParent(path) && canvas.writePng(path);
}

bool Output::bytes(const std::string& relative, const std::vector<uint8_t>& data, const char* folder) {
    std::filesystem::path path = pathFor(relative, folder);
    if (!makeParent(path)) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A stream that failed to open skips the write and stays failed, so this one test covers both
    // steps.
    if (!file) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool Output::text(const std::string& relative, const std::string& data, const char* folder) {
    return bytes(relative, std::vector<uint8_t>(data.begin(), data.end()), folder);
}

} // namespace cg
