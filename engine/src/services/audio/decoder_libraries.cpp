// The MP3 and Vorbis decoders' entry points the effect decoder calls, defined here and forwarded to
// libmpg123 and libvorbisfile opened when the first effect of their kind is decoded (base/lazy_library.h),
// on the sound device's side, not before main. A new function of theirs used anywhere needs its forward
// here (the link fails without one). Without one of them an effect of that kind cannot be decoded, with
// one log line naming the file, as for a damaged one.
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include "base/lazy_library.h"

#ifndef TD_MPG123_SONAME
#define TD_MPG123_SONAME "libmpg123.so.0"
#endif
#ifndef TD_VORBISFILE_SONAME
#define TD_VORBISFILE_SONAME "libvorbisfile.so.3"
#endif

namespace {

eng::LazyLibrary& mpg123Library() {
    static eng::LazyLibrary library(TD_MPG123_SONAME, "audio");
    return library;
}
eng::LazyLibrary& vorbisfileLibrary() {
    static eng::LazyLibrary library(TD_VORBISFILE_SONAME, "audio");
    return library;
}

} // namespace

extern "C" {

TD_LAZY_FORWARD(mpg123Library, int, mpg123_init, MPG123_ERR, (void), ())
mpg123_handle* mpg123_new(const char* decoder, int* error) {
    static const auto real = eng::lazySymbol<decltype(&::mpg123_new)>(mpg123Library(), "mpg123_new");
    if (real)
        return real(decoder, error);
    if (error)
        *error = MPG123_ERR;
    return nullptr;
}
TD_LAZY_FORWARD_VOID(mpg123Library, mpg123_delete, (mpg123_handle * handle), (handle))
TD_LAZY_FORWARD(mpg123Library, int, mpg123_param2, MPG123_ERR,
                (mpg123_handle * handle, int type, long value, double fvalue), (handle, type, value, fvalue))
TD_LAZY_FORWARD(mpg123Library, int, mpg123_format_none, MPG123_ERR, (mpg123_handle * handle), (handle))
void mpg123_rates(const long** list, size_t* count) {
    static const auto real = eng::lazySymbol<decltype(&::mpg123_rates)>(mpg123Library(), "mpg123_rates");
    if (real) {
        real(list, count);
        return;
    }
    if (list)
        *list = nullptr;
    if (count)
        *count = 0;
}
TD_LAZY_FORWARD(mpg123Library, int, mpg123_format, MPG123_ERR,
                (mpg123_handle * handle, long rate, int channels, int encodings),
                (handle, rate, channels, encodings))
TD_LAZY_FORWARD(mpg123Library, int, mpg123_open_feed, MPG123_ERR, (mpg123_handle * handle), (handle))
TD_LAZY_FORWARD(mpg123Library, int, mpg123_feed, MPG123_ERR,
                (mpg123_handle * handle, const unsigned char* in, size_t size), (handle, in, size))
TD_LAZY_FORWARD(mpg123Library, int, mpg123_read, MPG123_ERR,
                (mpg123_handle * handle, void* out, size_t size, size_t* done), (handle, out, size, done))
TD_LAZY_FORWARD(mpg123Library, int, mpg123_getformat, MPG123_ERR,
                (mpg123_handle * handle, long* rate, int* channels, int* encoding),
                (handle, rate, channels, encoding))
TD_LAZY_FORWARD(mpg123Library, const char*, mpg123_plain_strerror, "the MP3 decoder is not available",
                (int code), (code))

TD_LAZY_FORWARD(vorbisfileLibrary, int, ov_open_callbacks, OV_EFAULT,
                (void* source, OggVorbis_File* file, const char* initial, long bytes, ov_callbacks callbacks),
                (source, file, initial, bytes, callbacks))
TD_LAZY_FORWARD(vorbisfileLibrary, long, ov_read, OV_EFAULT,
                (OggVorbis_File * file, char* buffer, int length, int bigEndian, int word, int sgned,
                 int* section),
                (file, buffer, length, bigEndian, word, sgned, section))
TD_LAZY_FORWARD(vorbisfileLibrary, vorbis_info*, ov_info, nullptr, (OggVorbis_File * file, int link),
                (file, link))
TD_LAZY_FORWARD(vorbisfileLibrary, int, ov_clear, OV_EFAULT, (OggVorbis_File * file), (file))

} // extern "C"
