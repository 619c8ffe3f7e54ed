// The SDL_mixer entry points the audio device calls, defined here and forwarded to SDL_mixer opened on
// first use (base/lazy_library.h): its decoders, synthesiser and sound-server back ends load when the
// first sound is played, not at start-up. A new SDL_mixer function used anywhere needs its forward here
// (the link fails without one). Without SDL_mixer, opening the device fails with the reason as its error,
// and the game runs silent as it does without a sound device.
#include <SDL.h>
#include <SDL_mixer.h>

#include "base/lazy_library.h"

#ifndef TD_MIXER_SONAME
#define TD_MIXER_SONAME "libSDL2_mixer-2.0.so.0"
#endif

namespace {

eng::LazyLibrary& mixerLibrary() {
    static eng::LazyLibrary library(TD_MIXER_SONAME, "audio");
    return library;
}

} // namespace

// The real function, looked up once per entry point; `fallback` is the answer without the library.
#define TD_FORWARD(type, name, fallback, params, args)                                                       \
    type name params {                                                                                       \
        static const auto real = eng::lazySymbol<decltype(&::name)>(mixerLibrary(), #name);                  \
        return real ? real args : fallback;                                                                  \
    }
#define TD_FORWARD_VOID(name, params, args)                                                                  \
    void name params {                                                                                       \
        static const auto real = eng::lazySymbol<decltype(&::name)>(mixerLibrary(), #name);                  \
        if (real)                                                                                            \
            real args;                                                                                       \
    }

extern "C" {

TD_FORWARD(int, Mix_Init, 0, (int flags), (flags))
TD_FORWARD_VOID(Mix_Quit, (void), ())

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
    static const auto real = eng::lazySymbol<decltype(&::Mix_OpenAudio)>(mixerLibrary(), "Mix_OpenAudio");
    if (!real)
        return SDL_SetError("%s", mixerLibrary().whyNot().c_str());
    return real(frequency, format, channels, chunkSize);
}

TD_FORWARD_VOID(Mix_CloseAudio, (void), ())
TD_FORWARD(int, Mix_AllocateChannels, 0, (int count), (count))
TD_FORWARD(Mix_Music*, Mix_LoadMUS, nullptr, (const char* file), (file))
TD_FORWARD(Mix_Chunk*, Mix_LoadWAV, nullptr, (const char* file), (file))
TD_FORWARD_VOID(Mix_FreeMusic, (Mix_Music * music), (music))
TD_FORWARD_VOID(Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
TD_FORWARD(int, Mix_PlayMusic, -1, (Mix_Music * music, int loops), (music, loops))
TD_FORWARD(int, Mix_PlayChannel, -1, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
TD_FORWARD(int, Mix_PlayingMusic, 0, (void), ())
TD_FORWARD(int, Mix_Playing, 0, (int channel), (channel))
TD_FORWARD(int, Mix_QuerySpec, 0, (int* frequency, Uint16* format, int* channels),
           (frequency, format, channels))
TD_FORWARD(int, Mix_HaltMusic, 0, (void), ())
TD_FORWARD(int, Mix_HaltChannel, 0, (int channel), (channel))
TD_FORWARD_VOID(Mix_PauseMusic, (void), ())
TD_FORWARD_VOID(Mix_ResumeMusic, (void), ())
TD_FORWARD_VOID(Mix_Pause, (int channel), (channel))
TD_FORWARD_VOID(Mix_Resume, (int channel), (channel))
TD_FORWARD(int, Mix_Volume, 0, (int channel, int volume), (channel, volume))
TD_FORWARD(int, Mix_VolumeMusic, 0, (int volume), (volume))

} // extern "C"
