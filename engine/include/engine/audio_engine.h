// Background music and sound effects. Sound names resolve through FileUtils' search paths.
// Without an audio device (or with TD_AUDIO=off in the environment) the engine runs silent: it says so
// once in the log and keeps the same state it would keep with sound, so the game and its tests behave the
// same either way.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class AudioDevice;

class AudioEngine {
public:
    static AudioEngine& instance();

    // Preloading only saves the loading time of the first play. False when the file is missing or cannot
    // be decoded: one log line the first time, and the file is not tried again (a missing one until the
    // search folders change).
    bool preloadBackgroundMusic(const std::string& path);
    bool playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Playing means started, not stopped, not paused and (with a device) not run to its end.
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicPaused() const { return musicState_ == MusicState::Paused; }
    // The name given to the last playBackgroundMusic() that succeeded, "" after stop.
    const std::string& getCurrentMusic() const { return currentMusic_; }
    void setBackgroundMusicVolume(float volume); // clamped to 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }

    bool preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // A positive id for the started effect, -1 (one log line) when it could not be played. The same
    // effect asked for again within one frame is not started again: the repeats would only sound as one
    // louder copy, so they are merged into the first (counted, and said once in the log).
    int playEffect(const std::string& path, bool loop = false);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume); // clamped to 0..1
    float getEffectsVolume() const { return effectsVolume_; }

    // The director calls this once a frame: effects merge within a frame, and a device opened in the
    // background is taken up.
    void beginFrame();

    // Opens the sound device on a thread of its own, so that the start-up goes on meanwhile (a sound
    // server's device takes milliseconds to open). Until it is open, what is asked is kept as state (the
    // music and its pause, volumes, effects to load and to play) and the device catches up with it when
    // it is taken up: at the next call or frame after it opened. isSilent() and end() wait for it.
    // Call it after the host's surface exists (SDL's video and events are set up by then, so the
    // two threads never set up SDL at once). Without it the device opens at the first call, as before.
    // `beforeOpening` runs first on the opening thread (tests hold the opener with it).
    void openInBackground(std::function<void()> beforeOpening = nullptr);
    // As openInBackground(), but the opening thread starts once the first frame from now has been drawn
    // (at the next frame's beginFrame(), or at isSilent()): that frame shares the process with none of
    // the sound libraries' loading, and a run that ends after it never opens a device. Meanwhile what is
    // asked is kept as state, as while the device opens. end() drops a device not on its way yet.
    void openAfterFirstFrame(std::function<void()> beforeOpening = nullptr);
    // Whether the device opened in the background is still opening (never waits).
    bool deviceStillOpening() const;
    // Waits until the opening thread has finished (the device is taken up at the next call or frame).
    void waitForOpening() const;

    // Releases every sound and the device; the next call starts over (and looks for a device again).
    // Volumes are kept. Once endAtExit() was called, it ends as that one does.
    void end();
    // The process is about to end: every sound stops now, and the open device is left to the process's
    // exit instead of being closed (closing waits for the sound thread's current buffer, tens of ms). A
    // device still opening is not waited for: nothing is left for it to play, and the host's exit
    // need not wait for it either (deviceStillOpening()).
    void endAtExit();

    // State the game's tests look at.
    bool isSilent();
    int getEffectsPlayed() const { return effectsPlayed_; }
    // How often playEffect accepted this name (merged repeats included) since the last end().
    int getTimesPlayed(const std::string& path) const;
    // Plays merged into an earlier one of the same frame; voices taken over from older effects.
    int getEffectsMerged() const { return effectsMerged_; }
    int getVoicesTakenOver() const;
    bool isEffectPreloaded(const std::string& path) const;
    const std::set<std::string>& preloadedEffects() const { return preloadedEffects_; }
    bool areEffectsPaused() const { return effectsPaused_; }

    ~AudioEngine();

private:
    AudioEngine();
    enum class MusicState { Stopped, Playing, Paused };

    bool start();
    // Back to no music and no effects, counters and what was found missing forgotten (volumes kept).
    void forgetSounds();
    // The file a sound name names, "" (said once) when no search folder holds it.
    std::string resolve(const std::string& path, const char* what);

    // Takes up the device opened in the background once it is open (wait: until it is), and brings it
    // in line with the state kept meanwhile.
    void takeUpOpenedDevice(bool wait);
    // Starts the opener that openAfterFirstFrame() put off, if it did.
    void startDeferredOpener();
    // True while the device is still opening in the background (or waits for its first frame to be drawn):
    // the call keeps its effect as state.
    bool deviceOnItsWay();

    std::unique_ptr<AudioDevice> device_; // null when silent or not started
    bool started_ = false;
    // endAtExit() left an opener running: until its device is taken up, ends park the device and wait for
    // no opener.
    bool atExit_ = false;
    // Ready when the opening thread has finished. The thread is detached, so a process that ends
    // before the device is taken up (a short test, an early exit) leaves no thread unjoined.
    std::future<void> openerFinished_;
    std::unique_ptr<AudioDevice> opened_; // the opener's, read once openerFinished_ is ready
    // openAfterFirstFrame(): the opener starts at a beginFrame() after deferredAtFrame_ + 1.
    bool openDeferred_ = false;
    uint64_t deferredAtFrame_ = 0;
    std::function<void()> deferredBeforeOpening_;
    std::string openerWhyNot_;
    // Asked for while the device was on its way: music and effects to load, effects to play.
    std::vector<std::string> musicToLoad_, effectsToLoad_;
    std::vector<std::pair<std::string, bool>> effectsToPlay_; // resolved path, loop
    std::string musicFile_;                                   // the current music's resolved path
    bool musicLoops_ = false;
    MusicState musicState_ = MusicState::Stopped;
    std::string currentMusic_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool effectsPaused_ = false;
    int effectsPlayed_ = 0;
    int effectsMerged_ = 0;
    std::map<std::string, int> playsByName_;
    bool reportedMerge_ = false;
    uint64_t frame_ = 0;
    std::map<std::string, uint64_t> startedInFrame_; // resolved path -> frame + 1 of its last start
    std::set<std::string> preloadedEffects_;         // resolved paths
    // Names no search folder held: not looked for again until end() or until the folders change.
    std::set<std::string> missing_;
    std::pair<std::string, std::vector<std::string>> missingIn_; // the resource root and search folders
};

} // namespace eng
