// Resolving content names through the search folders, whole-file reads, and the writable folder.
#include "engine/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::string envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string defaultResourceRoot() {
    std::string env = envOrEmpty("TD_RES_DIR");
    if (!env.empty())
        return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "res";
    // The program lives in <build>/bin and its content in <build>/res.
    return (exe.parent_path() / ".." / "res").lexically_normal().string();
}

std::string defaultWritablePath() {
    std::string dir = envOrEmpty("TD_DATA_DIR");
    if (dir.empty()) {
        std::string xdg = envOrEmpty("XDG_DATA_HOME");
        if (!xdg.empty()) {
            dir = xdg + "/tower-defense";
        } else {
            std::string home = envOrEmpty("HOME");
            dir = (home.empty() ? std::string(".") : home) + "/.local/share/tower-defense";
        }
    }
    return dir;
}

std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool takenAsGiven(const std::string& name) {
    return name.front() == '/' || name.starts_with("./");
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    static const bool initialised = [] {
        utils.resourceRoot_ = defaultResourceRoot();
        return true;
    }();
    (void)initialised;
    return utils;
}

void FileUtils::setResourceRoot(const std::string& root) {
    if (root.empty()) {
        resourceRoot_ = defaultResourceRoot();
        return;
    }
    // Kept absolute: the full paths handed out are looked up again later (a scene file's path is read
    // through readData), and a path relative to the root would be joined to the root a second time.
    std::error_code ec;
    fs::path absolute = fs::absolute(root, ec);
    resourceRoot_ = ec ? root : absolute.lexically_normal().string();
    if (resourceRoot_.size() > 1 && resourceRoot_.back() == '/')
        resourceRoot_.pop_back();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return "";
    if (takenAsGiven(name))
        return isRegularFile(name) ? name : "";
    for (const std::string& folder : searchPaths_) {
        const std::string dir =
            !folder.empty() && folder.front() == '/' ? folder : join(resourceRoot_, folder);
        std::string candidate = join(dir, name);
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = join(resourceRoot_, name);
    return isRegularFile(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::readData(const std::string& name, const FileCap& cap) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: '%s' is not in any search folder (resource root '%s')", printable(name).c_str(),
            printable(resourceRoot_).c_str());
        return std::nullopt;
    }
    // The opened file itself is checked (not the name again): a regular file, no larger than its kind
    // may be, and only that many bytes are read even if it grows meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        log("FileUtils: cannot open '%s': %s", printable(path, 4096).c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log("FileUtils: '%s' is not a regular file", printable(path, 4096).c_str());
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(st.st_size) > cap.maxBytes) {
        log("FileUtils: '%s' is %lld bytes, more than a %s may be (%zu)", printable(path, 4096).c_str(),
            static_cast<long long>(st.st_size), cap.kind, cap.maxBytes);
        return std::nullopt;
    }
    std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            log("FileUtils: reading '%s' failed%s", printable(path, 4096).c_str(),
                n == 0 ? " (it shrank)" : "");
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
    }
    return data;
}

std::optional<std::string> FileUtils::readText(const std::string& name, const FileCap& cap) const {
    auto data = readData(name, cap);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

void FileUtils::setWritablePath(const std::string& path) {
    // Absolute from here on: a relative folder (--data-dir saves) would be prefixed a second time by
    // whoever takes a path under it for one relative to the writable folder (the asset updater does).
    std::error_code ec;
    const fs::path absolute = path.empty() ? fs::path() : fs::absolute(path, ec);
    writablePath_ = path.empty() ? std::string() : withTrailingSlash(ec ? path : absolute.string());
}

std::string FileUtils::getWritablePath() const {
    const std::string dir = writablePath_.empty() ? withTrailingSlash(defaultWritablePath()) : writablePath_;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec)
            log("FileUtils: cannot create the writable folder '%s': %s", printable(dir, 4096).c_str(),
                ec.message().c_str());
    }
    return dir;
}

} // namespace eng
