// Zip packages through libzip: a checking pass over the central directory, then the writing pass.
#include "services/net/zip_extract.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace eng::net {
namespace {

// Discarding closes the archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
// Closes the file on the early returns of extractZip; the normal path releases it and checks
// fclose itself.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

bool isLinkOrSpecial(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    // Unix archivers keep the file mode in the upper 16 bits. Attributes 0xA1FF0000 give mode
    // 0xA1FF and type 0xA000, a symbolic link, so the entry is refused; 0x81A4 gives 0x8000, a
    // regular file.
    const mode_t mode = mode_t(attributes >> 16);
    const mode_t type = mode & S_IFMT;
    // Type 0 passes because some archives store permission bits without a file type.
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

} // namespace

// Checks the name component by component, taking both slashes as separators because the writing
// pass turns "\" into "/". "a/b.txt" and "./a" pass; "a/../b" is refused even though it would end
// up inside the folder.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false; // a drive letter
    size_t start = 0;
    bool anyComponent = false;
    // A trailing slash leaves start equal to the size, where substr still validly gives an empty
    // part. For "a/" the parts are "a" and "", and the next start, 3, ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        // Only a whole component counts, so a file called "..a" is accepted.
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            anyComponent = true;
        start = end + 1;
    }
    // Names such as "." or "./" have no real component and would mean the package folder itself.
    return anyComponent;
}

// Works in two passes so that a bad name, a link or too large a declared size is found while the
// folder is still untouched. A failure in the writing pass leaves the files already written in
// place; the caller has to deal with them.
UnzipResult extractZip(const std::string& zipPath, const std::string& folder, const UnzipLimits& limits) {
    int openError = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!zip) {
        // There is no archive object to ask after a failed open, so the bare code is wrapped to
        // get its text. The text belongs to the error object and must be used before
        // zip_error_fini.
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        log("extractZip: %s is not a readable zip package: %s", printable(zipPath, 4096).c_str(),
            zip_error_strerror(&error));
        zip_error_fini(&error);
        return UnzipResult::Corrupt;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || uint64_t(count) > limits.maxEntries) {
        log("extractZip: %s has %lld entries, more than the %llu allowed", printable(zipPath, 4096).c_str(),
            (long long)count, (unsigned long long)limits.maxEntries);
        return UnzipResult::Refused;
    }

    // Checking pass: names, types and the declared sizes, before anything is written.
    struct Entry {
        // The position in the archive, not in the entries vector: the two differ once an entry has
        // been left out.
        zip_uint64_t index;
        std::string name;
        bool isFolder;
    };
    std::vector<Entry> entries;
    uint64_t declared = 0;
    uint64_t leftOut = 0;
    std::string firstLeftOut;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // libzip fills the fields selectively; a name or size may be read only when its valid bit
        // is set.
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            log("extractZip: %s: entry %lld cannot be read", printable(zipPath, 4096).c_str(), (long long)i);
            return UnzipResult::Corrupt;
        }
        const std::string name = stat.name;
        // This and the link check come before the accepts filter, so one such entry refuses the
        // whole package even if the filter would have left it out.
        if (!isSafeEntryName(name)) {
            log("extractZip: %s: refused entry \"%s\": its name leads outside the package folder",
                printable(zipPath, 4096).c_str(), printable(name).c_str());
            return UnzipResult::Refused;
        }
        if (isLinkOrSpecial(zip.get(), zip_uint64_t(i))) {
            log("extractZip: %s: refused entry \"%s\": links and special files are not unpacked",
                printable(zipPath, 4096).c_str(), printable(name).c_str());
            return UnzipResult::Refused;
        }
        // Without a filter every entry is accepted. Entries left out do not count towards the
        // declared total.
        if (limits.accepts && !limits.accepts(name)) {
            if (leftOut++ == 0)
                firstLeftOut = name;
            continue;
        }
        // With a limit of 100, entries of 60 and 50 bytes reach 110 at the second one, and the
        // package is refused.
        declared += stat.size;
        if (declared > limits.maxTotalBytes) {
            log("extractZip: %s unpacks to more than %llu bytes (at entry \"%s\")",
                printable(zipPath, 4096).c_str(), (unsigned long long)limits.maxTotalBytes,
                printable(name).c_str());
            return UnzipResult::Refused;
        }
        // back() needs a non-empty name, which isSafeEntryName has ensured. A trailing separator
        // marks a folder.
        const char last = name.back();
        entries.push_back({zip_uint64_t(i), name, last == '/' || last == '\\'});
    }

    if (leftOut > 0)
        log("extractZip: %s: %llu entries this package may not bring were left out (the first \"%s\")",
            printable(zipPath, 4096).c_str(), (unsigned long long)leftOut, printable(firstLeftOut).c_str());

    // Writing pass. The written bytes are counted too: the sizes above are only what the package claims.
    const fs::path root(folder);
    // Runs across all entries, as the limit is for the whole package and not for each file.
    uint64_t written = 0;
    std::vector<char> buffer(64 << 10);
    for (const Entry& entry : entries) {
        std::string relative = entry.name;
        // A backslash is an ordinary character in a POSIX file name: without this, "a\b.txt" would
        // become one oddly named file instead of b.txt in folder a.
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        // Joining an absolute path would replace root altogether, so relative_path strips any
        // leading root first.
        const fs::path target = root / fs::path(relative).relative_path();
        std::error_code ec;
        // Packages need not list a folder before its files, or at all, so the parent is created
        // for each file. Folders that already exist are no error.
        fs::create_directories(entry.isFolder ? target : target.parent_path(), ec);
        if (ec) {
            log("extractZip: %s: cannot create the folder for \"%s\": %s", printable(zipPath, 4096).c_str(),
                printable(entry.name).c_str(), ec.message().c_str());
            return UnzipResult::WriteFailed;
        }
        if (entry.isFolder)
            continue;
        std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(zip.get(), entry.index, 0));
        if (!in) {
            log("extractZip: %s: entry \"%s\" cannot be opened: %s", printable(zipPath, 4096).c_str(),
                printable(entry.name).c_str(), zip_strerror(zip.get()));
            return UnzipResult::Corrupt;
        }
        // An existing file of that name is emptied and overwritten.
        std::unique_ptr<FILE, FileCloser> out(fopen(target.c_str(), "wb"));
        if (!out) {
            log("extractZip: %s: cannot create %s", printable(zipPath, 4096).c_str(),
                printable(target.string(), 4096).c_str());
            return UnzipResult::WriteFailed;
        }
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0) {
                log("extractZip: %s: entry \"%s\" is damaged: %s", printable(zipPath, 4096).c_str(),
                    printable(entry.name).c_str(), zip_file_strerror(in.get()));
                return UnzipResult::Corrupt;
            }
            if (n == 0)
                break;
            // Counted before the write, so the chunk that crosses the limit never reaches the
            // file.
            written += uint64_t(n);
            if (written > limits.maxTotalBytes) {
                log("extractZip: %s unpacks to more than %llu bytes (at entry \"%s\")",
                    printable(zipPath, 4096).c_str(), (unsigned long long)limits.maxTotalBytes,
                    printable(entry.name).c_str());
                return UnzipResult::Refused;
            }
            if (fwrite(buffer.data(), 1, size_t(n), out.get()) != size_t(n)) {
                log("extractZip: %s: cannot write %s", printable(zipPath, 4096).c_str(),
                    printable(target.string(), 4096).c_str());
                return UnzipResult::WriteFailed;
            }
        }
        // fclose flushes the last buffered bytes, so a full disk may show only here. release()
        // gives up ownership first, or the deleter would close the file a second time.
        if (fclose(out.release()) != 0) {
            log("extractZip: %s: cannot write %s", printable(zipPath, 4096).c_str(),
                printable(target.string(), 4096).c_str());
            return UnzipResult::WriteFailed;
        }
    }
    // Also reached when entries were left out, or when none remained and nothing was created.
    return UnzipResult::Ok;
}

} // namespace eng::net
