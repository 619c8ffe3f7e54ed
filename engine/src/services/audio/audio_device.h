// The sound device through SDL_mixer: decoded sounds cached by file path, one music stream, mixed effects.
// Only the audio engine uses it; it exists only while a device is open.
//
// Voices: an effect takes a free channel; with none free, the oldest voice gives way, and an effect
// already sounding on kVoicesPerEffect channels takes over its own oldest voice, so the most recent
// sounds are heard and one busy effect cannot take every channel. A file that could not be decoded is
// remembered and not decoded again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

class AudioDevice {
public:
    // Null (and the reason in `whyNot`) when SDL has no audio device to give.
    static std::unique_ptr<AudioDevice> open(std::string& whyNot);
    // Called last on a thread of our own that opened the device: frees what SDL keeps for the thread
    // (its error text), which SDL frees by itself only for threads it started.
    static void endOfOpeningThread();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Loaders log one line naming the file when it cannot be decoded.
    bool loadMusic(const std::string& file);
    bool playMusic(const std::string& file, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool musicPlaying() const;
    void setMusicVolume(float volume);

    bool loadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    bool playEffect(const std::string& file, bool loop);
    void pauseEffects();
    void resumeEffects();
    void stopEffects();
    void setEffectsVolume(float volume);
    // Voices an effect started in place of an older one (its own or, with every channel busy, any).
    int getVoicesTakenOver() const { return voicesTaken_; }

    static constexpr int kChannels = 32;
    static constexpr int kVoicesPerEffect = 4;
    // Halts every sound and stops feeding the device (it stays open).
    void silence();

private:
    AudioDevice() = default;

    int channelFor(Mix_Chunk* chunk);

    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
    // Could not be decoded: not tried again while the device is open (a file too long for an effect may
    // still do as music, so the two are kept apart).
    std::set<std::string> failedEffects_, failedMusic_;
    // Per channel: what it last started and when (a rising count), to find the oldest voice.
    std::vector<Mix_Chunk*> channelChunk_ = std::vector<Mix_Chunk*>(kChannels, nullptr);
    std::vector<uint64_t> channelStarted_ = std::vector<uint64_t>(kChannels, 0);
    uint64_t starts_ = 0;
    int voicesTaken_ = 0;
    bool reportedTakeover_ = false;
};

} // namespace eng
