// The libzip entry points the package reader calls, defined here and forwarded to libzip opened when the
// first package is read (base/lazy_library.h): libzip brings its crypto, bzip2, xz and zstd libraries,
// which only a downloaded package needs. A new libzip function used anywhere needs its forward here (the
// link fails without one). Without libzip a package fails to open, with the reason in its log line.
#include <zip.h>

#include "base/lazy_library.h"

#ifndef TD_ZIP_SONAME
#define TD_ZIP_SONAME "libzip.so.4"
#endif

namespace {

eng::LazyLibrary& zipLibrary() {
    static eng::LazyLibrary library(TD_ZIP_SONAME, "package");
    return library;
}

constexpr const char* kNoReader = "the package reader is not available";

} // namespace

extern "C" {

zip_t* zip_open(const char* path, int flags, int* error) {
    static const auto real = eng::lazySymbol<decltype(&::zip_open)>(zipLibrary(), "zip_open");
    if (real)
        return real(path, flags, error);
    if (error)
        *error = ZIP_ER_INTERNAL;
    return nullptr;
}
TD_LAZY_FORWARD_VOID(zipLibrary, zip_discard, (zip_t * zip), (zip))
TD_LAZY_FORWARD(zipLibrary, zip_int64_t, zip_get_num_entries, -1, (zip_t * zip, zip_flags_t flags),
                (zip, flags))
TD_LAZY_FORWARD(zipLibrary, int, zip_stat_index, -1,
                (zip_t * zip, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
                (zip, index, flags, stat))
TD_LAZY_FORWARD(zipLibrary, int, zip_file_get_external_attributes, -1,
                (zip_t * zip, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* system,
                 zip_uint32_t* attributes),
                (zip, index, flags, system, attributes))
TD_LAZY_FORWARD(zipLibrary, zip_file_t*, zip_fopen_index, nullptr,
                (zip_t * zip, zip_uint64_t index, zip_flags_t flags), (zip, index, flags))
TD_LAZY_FORWARD(zipLibrary, zip_int64_t, zip_fread, -1, (zip_file_t * file, void* buffer, zip_uint64_t size),
                (file, buffer, size))
TD_LAZY_FORWARD(zipLibrary, int, zip_fclose, -1, (zip_file_t * file), (file))
TD_LAZY_FORWARD(zipLibrary, const char*, zip_strerror, kNoReader, (zip_t * zip), (zip))
TD_LAZY_FORWARD(zipLibrary, const char*, zip_file_strerror, kNoReader, (zip_file_t * file), (file))
TD_LAZY_FORWARD_VOID(zipLibrary, zip_error_init_with_code, (zip_error_t * error, int code), (error, code))
TD_LAZY_FORWARD(zipLibrary, const char*, zip_error_strerror, kNoReader, (zip_error_t * error), (error))
TD_LAZY_FORWARD_VOID(zipLibrary, zip_error_fini, (zip_error_t * error), (error))

} // extern "C"
