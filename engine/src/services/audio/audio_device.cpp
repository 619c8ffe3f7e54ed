// SDL_mixer behind the audio engine.
#include "services/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <cmath>

#include "engine/log.h"
#include "services/audio/effect_decoder.h"
#include "services/audio/stderr_capture.h"

namespace eng {
namespace {

// Opens SDL_mixer's output and plays music and effects on it from two caches keyed by file path.
// Playing loads the file first if needed, so preloading is optional, and a failed load is
// remembered in a set that stops further tries. Each effect then asks channelFor() for a channel,
// which may cut off an older voice; the choice rests on the chunk and start number that
// playEffect() records per channel. The device owns the decoded sounds: effects can be unloaded
// singly, while music stays until the destructor.
int mixerVolume(float volume) {
    // Volumes are expected in 0 to 1 and scaled to the mixer's 0 to 128, so 0.5 becomes 64.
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
        // The error text is copied before the shutdown calls, which could replace it.
        whyNot = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer starts with fewer channels; the count must match the per-channel vectors.
    Mix_AllocateChannels(kChannels);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<AudioDevice>(new AudioDevice());
}

void AudioDevice::endOfOpeningThread() {
    SDL_TLSCleanup();
}

void AudioDevice::silence() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_Pause(-1);
    SDL_PauseAudio(1);
}

// Undoes open() in reverse. Playback stops before the sounds are freed, and they are freed while
// the mixer is still open.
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

bool AudioDevice::loadMusic(const std::string& file) {
    if (music_.count(file))
        return true;
    if (failedMusic_.count(file))
        return false;
    // Music streams from its file; a device or a pipe would stream forever.
    struct stat st {};
    _Mix_Music* music = nullptr;
    std::string why;
    // stat() follows links, so a link to a regular file is accepted.
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (!(music = Mix_LoadMUS(file.c_str())))
        why = Mix_GetError();
    if (!music) {
        log("audio: cannot decode music %s: %s (not tried again)", printable(file, 4096).c_str(),
            printable(why).c_str());
        failedMusic_.insert(file);
        return false;
    }
    music_[file] = music;
    return true;
}

bool AudioDevice::playMusic(const std::string& file, bool loop) {
    if (!loadMusic(file))
        return false;
    // For music, -1 repeats until halted and 1 plays it once.
    if (Mix_PlayMusic(music_[file], loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s: %s", printable(file, 4096).c_str(),
            printable(Mix_GetError()).c_str());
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
    // Paused music still counts as playing here.
    return Mix_PlayingMusic() != 0;
}

void AudioDevice::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

bool AudioDevice::loadEffect(const std::string& file) {
    if (effects_.count(file))
        return true;
    if (failedEffects_.count(file))
        return false;
    std::string why;
    Mix_Chunk* chunk = decodeEffect(file, why);
    if (!chunk) {
        log("audio: cannot decode effect %s: %s (not tried again)", printable(file, 4096).c_str(),
            printable(why).c_str());
        failedEffects_.insert(file);
        return false;
    }
    effects_[file] = chunk;
    return true;
}

void AudioDevice::unloadEffect(const std::string& file) {
    auto it = effects_.find(file);
    if (it == effects_.end())
        return;
    Mix_FreeChunk(it->second); // halts the channels still playing it first
    // No channel may keep a pointer to the freed chunk. The map entry is erased last because the
    // comparison still needs its pointer.
    for (Mix_Chunk*& c : channelChunk_)
        if (c == it->second)
            c = nullptr;
    effects_.erase(it);
}

int AudioDevice::channelFor(Mix_Chunk* chunk) {
    int free = -1, oldest = -1, oldestSame = -1, same = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        // A paused channel also counts as playing, so it is not handed out as free.
        if (!Mix_Playing(ch)) {
            if (free < 0)
                free = ch;
            continue;
        }
        // A lower start number means an older voice.
        if (oldest < 0 || channelStarted_[ch] < channelStarted_[oldest])
            oldest = ch;
        if (channelChunk_[ch] == chunk) {
            ++same;
            if (oldestSame < 0 || channelStarted_[ch] < channelStarted_[oldestSame])
                oldestSame = ch;
        }
    }
    // The limit per effect comes first, even with channels free. If an effect sounds on channels
    // 2, 5, 7 and 9 with start numbers 10, 4, 12 and 6, its fifth voice takes channel 5.
    int ch = same >= kVoicesPerEffect ? oldestSame : free >= 0 ? free : oldest;
    // Differs from free only when a sounding voice was picked, and that voice must be stopped.
    if (ch != free) {
        ++voicesTaken_;
        if (!reportedTakeover_) {
            reportedTakeover_ = true;
            logDebug("audio: effects outnumber their voices; the newest take over the oldest (said once)");
        }
        Mix_HaltChannel(ch);
    }
    return ch;
}

bool AudioDevice::playEffect(const std::string& file, bool loop) {
    if (!loadEffect(file))
        return false;
    Mix_Chunk* chunk = effects_[file];
    const int ch = channelFor(chunk);
    // Here the number counts repeats after the first play, so 0 plays once, unlike the music call.
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        log("audio: cannot play effect %s: %s", printable(file, 4096).c_str(),
            printable(Mix_GetError()).c_str());
        return false;
    }
    channelChunk_[ch] = chunk;
    // Recorded only once the sound has started; the count rises with each start, so no two voices
    // tie for oldest.
    channelStarted_[ch] = ++starts_;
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
    // Channel -1 sets the volume of every channel, and later effects on them keep it.
    Mix_Volume(-1, mixerVolume(volume));
}

} // namespace eng
