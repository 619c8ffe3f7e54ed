// contentgen <content-dir> <res-dir>: builds every resource the game ships from the recipes compiled into
// this tool and the hand-written files under <content-dir>/files. Same inputs, same bytes.
#include "copy_files.h"
#include "output.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentgen <content-dir> <res-dir>\n");
        return 2;
    }
    fs::path content = argv[1];
    fs::path res = argv[2];
    std::error_code ec;
    if (!fs::is_directory(content, ec)) {
        std::fprintf(stderr, "contentgen: content folder %s does not exist\n", content.c_str());
        return 1;
    }
    for (const char* folder : cg::kResFolders) {
        fs::create_directories(res / folder, ec);
        if (ec) {
            std::fprintf(stderr, "contentgen: cannot create %s: %s\n", (res / folder).c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    bool ok = cg::copyHandWritten(content / "files", res);

    std::vector<cg::Recipe> all = cg::recipes();
    std::sort(all.begin(), all.end(),
              [](const cg::Recipe& a, const cg::Recipe& b) { return std::strcmp(a.name, b.name) < 0; });
    cg::Output out(res, content);
    for (const cg::Recipe& recipe : all) {
        if (!recipe.run(out)) {
            std::fprintf(stderr, "contentgen: recipe %s failed\n", recipe.name);
            ok = false;
        }
    }
    // Drop the font caches so leak checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return ok ? 0 : 1;
}
