// SDL_mixer behind the audio engine.
#include "services/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/log.h"
#include "services/audio/stderr_capture.h"

namespace eng {
namespace {

constexpr int kChannels = 32;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& whyNot) {
    StderrCapture quiet; // the sound library's own lines about a missing card
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    // Formats the build lacks are simply not decodable later; WAV needs no decoder library.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        whyNot = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<AudioDevice>(new AudioDevice());
}

void AudioDevice::silence() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_Pause(-1);
    SDL_PauseAudio(1);
}

AudioDevice::~AudioDevice() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, music] : music_)
        Mix_FreeMusic(music);
    for (auto& [file, chunk] : effects_)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
// Decodes a file once into `cache`; false (and one log line) when the mixer cannot read it.
template <typename T, typename Decode>
bool loadOnce(std::map<std::string, T*>& cache, const std::string& file, Decode decode, const char* what) {
    if (cache.count(file))
        return true;
    T* decoded = decode(file.c_str());
    if (!decoded) {
        log("audio: cannot decode %s %s: %s", what, file.c_str(), Mix_GetError());
        return false;
    }
    cache[file] = decoded;
    return true;
}
} // namespace

bool AudioDevice::loadMusic(const std::string& file) {
    return loadOnce(music_, file, Mix_LoadMUS, "music");
}

bool AudioDevice::playMusic(const std::string& file, bool loop) {
    if (!loadMusic(file))
        return false;
    if (Mix_PlayMusic(music_[file], loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s: %s", file.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void AudioDevice::stopMusic() {
    Mix_HaltMusic();
}

void AudioDevice::pauseMusic() {
    Mix_PauseMusic();
}

void AudioDevice::resumeMusic() {
    Mix_ResumeMusic();
}

bool AudioDevice::musicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

void AudioDevice::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

bool AudioDevice::loadEffect(const std::string& file) {
    return loadOnce(
        effects_, file, [](const char* path) { return Mix_LoadWAV(path); }, "effect");
}

void AudioDevice::unloadEffect(const std::string& file) {
    auto it = effects_.find(file);
    if (it == effects_.end())
        return;
    Mix_FreeChunk(it->second); // halts the channels still playing it first
    effects_.erase(it);
}

bool AudioDevice::playEffect(const std::string& file, bool loop) {
    if (!loadEffect(file))
        return false;
    if (Mix_PlayChannel(-1, effects_[file], loop ? -1 : 0) < 0) {
        log("audio: cannot play effect %s: %s", file.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void AudioDevice::pauseEffects() {
    Mix_Pause(-1);
}

void AudioDevice::resumeEffects() {
    Mix_Resume(-1);
}

void AudioDevice::stopEffects() {
    Mix_HaltChannel(-1);
}

void AudioDevice::setEffectsVolume(float volume) {
    Mix_Volume(-1, mixerVolume(volume));
}

} // namespace eng
