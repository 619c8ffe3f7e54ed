// The sound device through SDL_mixer: decoded sounds cached by file path, one music stream, mixed effects.
// Only the audio engine uses it; it exists only while a device is open.
#pragma once

#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

class AudioDevice {
public:
    // Null (and the reason in `whyNot`) when SDL has no audio device to give.
    static std::unique_ptr<AudioDevice> open(std::string& whyNot);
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
    // Halts every sound and stops feeding the device (it stays open).
    void silence();

private:
    AudioDevice() = default;

    std::map<std::string, _Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> effects_;
};

} // namespace eng
