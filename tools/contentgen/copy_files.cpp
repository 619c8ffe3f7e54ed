// Copying the hand-written files.
#include "copy_files.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace cg {

// Collects the regular files below the source folder, sorts them, then copies each to the same
// relative place under the resource root, replacing what is there. A missing source folder counts
// as success. The first error is printed and ends the work with false, leaving the files copied
// before it in place.
bool copyHandWritten(const fs::path& filesDir, const fs::path& resRoot) {
    std::error_code ec;
    if (!fs::is_directory(filesDir, ec)) {
        return true; // nothing hand-written yet
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(filesDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        std::fprintf(stderr, "contentgen: cannot list %s: %s\n", filesDir.c_str(), ec.message().c_str());
        return false;
    }
    // Directory iteration has no defined order; sorting fixes the copy order and so which failure
    // is reported first.
    std::sort(files.begin(), files.end());
    for (const fs::path& from : files) {
        fs::path to = resRoot / fs::relative(from, filesDir);
        fs::create_directories(to.parent_path(), ec);
        if (!ec) {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        }
        if (ec) {
            std::fprintf(stderr, "contentgen: cannot copy %s to %s: %s\n", from.c_str(), to.c_str(),
                         ec.message().c_str());
            return false;
        }
    }
    return true;
}

} // namespace cg
