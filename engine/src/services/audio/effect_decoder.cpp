// Effect decoding: the file read whole under its cap, the format told by its first bytes, the samples
// decoded as 16-bit with a running check of their length, then converted to the mixer's format.
#include "services/audio/effect_decoder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace eng {
namespace {

// 16-bit samples at their source rate, interleaved.
struct Pcm {
    std::vector<int16_t> samples;
    // Zero until a decoder reports a format. withinLength and the format checks in both decode
    // loops read zero as "not known yet", so rate and channels must be set together.
    int rate = 0;
    int channels = 0;
};

// Loads the whole file, or leaves the reason in `why`. stat comes before fopen so that a
// directory, a pipe or an oversized file is turned away before anything is opened or allocated.
bool readCapped(const std::string& file, size_t cap, std::vector<unsigned char>& bytes, std::string& why) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        why = "cannot be opened";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > cap) {
        why = "is " + std::to_string(st.st_size) + " bytes, over the " + std::to_string(cap) + "-byte cap";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size) + 1); // one more byte tells a file that grew meanwhile
    // The second resize cuts the buffer to what fread delivered. With a 10-byte file the buffer
    // holds 11: reading 10 is the normal case, reading 11 means the file grew. A short read is
    // kept as it is and left to the decoders to judge.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in.get()));
    if (bytes.size() > static_cast<size_t>(st.st_size)) {
        why = "grew while it was read";
        return false;
    }
    return true;
}

// True while `pcm` is still within the length cap; the reason otherwise.
bool withinLength(const Pcm& pcm, double maxSeconds, std::string& why) {
    // Without a format there is no length to compute, and the divisions below would be by zero.
    if (pcm.rate <= 0 || pcm.channels <= 0)
        return true;
    // `samples` counts every channel, hence the division by both. 705600 samples in stereo at
    // 44100 Hz give 352800 frames, exactly 8 s, which still passes a cap of 8.
    const double seconds = double(pcm.samples.size()) / pcm.channels / pcm.rate;
    if (seconds <= maxSeconds)
        return true;
    why = "decodes to more than " + std::to_string(int(maxSeconds)) + " s, too long for an effect";
    return false;
}

// Accepts a leading ID3 tag or a frame header, which starts with eleven set bits: 0xff 0xfb
// passes, as 0xfb & 0xe0 is 0xe0. Other data can match so short a pattern, so the decoder has the
// final word.
bool looksLikeMp3(const std::vector<unsigned char>& b) {
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0)
        return true;
    return b.size() >= 2 && b[0] == 0xff && (b[1] & 0xe0) == 0xe0;
}

bool decodeMp3(const std::vector<unsigned char>& bytes, double maxSeconds, Pcm& pcm, std::string& why) {
    static const bool initialised = mpg123_init() == MPG123_OK; // a no-op since mpg123 1.27, kept for older
    (void)initialised;
    int err = 0;
    // Null also when the library could not be loaded, as the forward in decoder_libraries.cpp then
    // returns null. The deleter frees the handle on every return below.
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> mh(mpg123_new(nullptr, &err), mpg123_delete);
    if (!mh) {
        why = "the MP3 decoder cannot start";
        return false;
    }
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats; the loop below then allows signed 16-bit alone, at each
    // rate the library lists. The read loop depends on this when it treats the output as int16_t.
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The whole file is fed at once, so when the read loop is told that more input is needed, the
    // data has simply ended.
    if (mpg123_open_feed(mh.get()) != MPG123_OK ||
        mpg123_feed(mh.get(), bytes.data(), bytes.size()) != MPG123_OK) {
        why = "the MP3 decoder refuses the data";
        return false;
    }
    // One pass yields at most 16384 bytes, or 8192 samples, so `samples` can overshoot the length
    // cap by no more than that before withinLength stops the loop.
    unsigned char out[16384];
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(mh.get(), out, sizeof out, &done);
        // Reported before the first samples of a format, so rate and channels are known by the
        // time the length is checked. A repeated report of the same format is accepted; a
        // different one is refused because Pcm holds a single rate and channel count.
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mh.get(), &rate, &channels, &encoding);
            if (pcm.rate && (pcm.rate != rate || pcm.channels != channels)) {
                why = "changes its sample format midway";
                return false;
            }
            pcm.rate = static_cast<int>(rate);
            pcm.channels = channels;
        }
        const int16_t* s = reinterpret_cast<const int16_t*>(out);
        // `done` is in bytes, two per sample. The samples are stored before the status is examined
        // because the call that reports the end can still deliver some.
        pcm.samples.insert(pcm.samples.end(), s, s + done / 2);
        if (!withinLength(pcm, maxSeconds, why))
            return false;
        if (r == MPG123_NEED_MORE || r == MPG123_DONE)
            break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            why = std::string("is damaged: ") + mpg123_plain_strerror(r);
            return false;
        }
    }
    // Reached, for example, by a file that has an ID3 tag but no audio frames after it.
    if (pcm.samples.empty()) {
        why = "holds no MP3 audio";
        return false;
    }
    return true;
}

// A read position over bytes it does not own; the vector must outlive the decoder that reads from
// it. `at` stays within the size, so the subtraction in memoryRead cannot wrap.
struct MemoryFile {
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};

// Follows fread's contract and returns whole items. With 10 bytes left, a request for 4096 items
// of size 1 returns 10 and the next returns 0, which vorbisfile takes as the end.
size_t memoryRead(void* into, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, f->bytes->size() - f->at);
    std::memcpy(into, f->bytes->data() + f->at, n);
    f->at += n;
    return size ? n / size : 0;
}

// Once the stream is open, failures set `ok` and break instead of returning, so that each way out
// of the loop passes through ov_clear.
bool decodeVorbis(const std::vector<unsigned char>& bytes, double maxSeconds, Pcm& pcm, std::string& why) {
    MemoryFile source{&bytes};
    const ov_callbacks callbacks{memoryRead, nullptr, nullptr, nullptr}; // read forward only
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) {
        why = "is not a readable Ogg Vorbis stream";
        return false;
    }
    bool ok = true;
    char out[16384];
    for (;;) {
        int section = 0;
        // Asks for native byte order, 2 bytes per sample and signed values, to match int16_t. The
        // result is a byte count, 0 at the end and negative on an error.
        const long n = ov_read(&vf, out, sizeof out, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (n == 0)
            break;
        if (n < 0) {
            why = "is damaged (Ogg Vorbis)";
            ok = false;
            break;
        }
        // Looked up after every read because an Ogg file may chain streams with different formats.
        // The check comes before the new samples are appended, so Pcm does not mix two formats.
        const vorbis_info* info = ov_info(&vf, -1);
        if (!info || (pcm.rate && (pcm.rate != info->rate || pcm.channels != info->channels))) {
            why = "changes its sample format midway";
            ok = false;
            break;
        }
        pcm.rate = static_cast<int>(info->rate);
        pcm.channels = info->channels;
        const int16_t* s = reinterpret_cast<const int16_t*>(out);
        pcm.samples.insert(pcm.samples.end(), s, s + n / 2);
        if (!withinLength(pcm, maxSeconds, why)) {
            ok = false;
            break;
        }
    }
    ov_clear(&vf);
    if (ok && pcm.samples.empty()) {
        why = "holds no Vorbis audio";
        ok = false;
    }
    return ok;
}

// WAV through SDL: its decoded size is bounded by the file's (ADPCM expands at most fourfold).
bool decodeWav(const std::vector<unsigned char>& bytes, double maxSeconds, Pcm& pcm, std::string& why) {
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the memory reader itself, on failure as well.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wavFormat,
                        &buffer, &length)) {
        why = std::string("is not a readable WAV file: ") + SDL_GetError();
        return false;
    }
    // Rate and channels are the same on both sides, so this converts only the sample type, such as
    // 8-bit to 16-bit. Resampling is left to toChunk.
    SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq,
                                                 AUDIO_S16SYS, wavFormat.channels, wavFormat.freq);
    bool ok = stream && SDL_AudioStreamPut(stream, buffer, static_cast<int>(length)) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        pcm.rate = wavFormat.freq;
        pcm.channels = wavFormat.channels;
        pcm.samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / 2);
        SDL_AudioStreamGet(stream, pcm.samples.data(), static_cast<int>(pcm.samples.size() * 2));
        ok = withinLength(pcm, maxSeconds, why);
    } else {
        why = std::string("cannot be converted: ") + SDL_GetError();
    }
    if (stream)
        SDL_FreeAudioStream(stream);
    SDL_FreeWAV(buffer);
    return ok && !pcm.samples.empty();
}

// The decoded samples in the mixer's format, in a chunk that owns its buffer (freed by Mix_FreeChunk).
Mix_Chunk* toChunk(const Pcm& pcm, std::string& why) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) {
        why = "the mixer is not open";
        return nullptr;
    }
    // One stream does the whole conversion, for example from mono at 22050 Hz to stereo at 44100
    // Hz. The flush after the put is needed to get the resampler's last samples out.
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), pcm.rate,
                                                 format, static_cast<Uint8>(channels), freq);
    if (!stream || SDL_AudioStreamPut(stream, pcm.samples.data(), static_cast<int>(pcm.samples.size() * 2)) ||
        SDL_AudioStreamFlush(stream)) {
        why = std::string("cannot be converted: ") + SDL_GetError();
        if (stream)
            SDL_FreeAudioStream(stream);
        return nullptr;
    }
    const int available = SDL_AudioStreamAvailable(stream);
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    // At least one byte is requested, so that an empty result is not mistaken for a failed
    // allocation.
    auto* buffer = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(std::max(available, 1))));
    if (!chunk || !buffer) {
        SDL_free(chunk);
        SDL_free(buffer);
        SDL_FreeAudioStream(stream);
        why = "out of memory";
        return nullptr;
    }
    // Tells Mix_FreeChunk that the chunk owns `abuf` and must free it too, which is why both
    // blocks come from SDL_malloc.
    chunk->allocated = 1;
    chunk->abuf = buffer;
    chunk->alen = static_cast<Uint32>(SDL_AudioStreamGet(stream, buffer, available));
    chunk->volume = MIX_MAX_VOLUME;
    SDL_FreeAudioStream(stream);
    return chunk;
}

} // namespace

// Runs readCapped, one decoder, then toChunk. The caller owns the returned chunk and releases it
// with Mix_FreeChunk.
Mix_Chunk* decodeEffect(const std::string& file, std::string& why, const EffectLimits& limits) {
    std::vector<unsigned char> bytes;
    if (!readCapped(file, limits.maxFileBytes, bytes, why))
        return nullptr;
    Pcm pcm;
    bool decoded = false;
    // RIFF is a general container, so the type at offset 8, after the 4-byte size, must say WAVE
    // as well. The MP3 test comes last because it is the loosest.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        decoded = decodeWav(bytes, limits.maxSeconds, pcm, why);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        decoded = decodeVorbis(bytes, limits.maxSeconds, pcm, why);
    else if (looksLikeMp3(bytes))
        decoded = decodeMp3(bytes, limits.maxSeconds, pcm, why);
    else
        why = "is not MP3, Ogg Vorbis or WAV";
    return decoded ? toChunk(pcm, why) : nullptr;
}

} // namespace eng
