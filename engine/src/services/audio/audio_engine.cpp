// The audio engine's state, kept the same with or without a device; the device only follows it.
#include "engine/audio_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "services/audio/audio_device.h"

namespace eng {
namespace {
// The device left open for the process's exit: kept reachable, so leak checkers see it parked, not lost.
AudioDevice* g_parkedDevice = nullptr;
} // namespace

AudioEngine& AudioEngine::instance() {
    // Never destroyed: closing the device at exit would race SDL's own shutdown; the host calls end().
    static AudioEngine* engine = new AudioEngine();
    return *engine;
}

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() = default;

namespace {
bool forcedOff() {
    const char* setting = std::getenv("TD_AUDIO");
    return setting && std::strcmp(setting, "off") == 0;
}
} // namespace

bool AudioEngine::start() {
    if (started_)
        return device_ != nullptr;
    started_ = true;
    std::string whyNot;
    if (forcedOff())
        whyNot = "TD_AUDIO=off";
    else
        device_ = AudioDevice::open(whyNot);
    if (!device_) {
        logDebug("audio: no device, running silent: %s", printable(whyNot).c_str());
        return false;
    }
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
    return true;
}

void AudioEngine::openInBackground(std::function<void()> beforeOpening) {
    if (started_)
        return;
    if (forcedOff()) {
        start();
        return;
    }
    started_ = true;
    std::promise<void> finished;
    openerFinished_ = finished.get_future();
    std::thread([this, finished = std::move(finished), beforeOpening = std::move(beforeOpening)]() mutable {
        if (beforeOpening)
            beforeOpening();
        opened_ = AudioDevice::open(openerWhyNot_);
        AudioDevice::endOfOpeningThread();
        finished.set_value();
    }).detach();
}

void AudioEngine::takeUpOpenedDevice(bool wait) {
    if (!openerFinished_.valid())
        return;
    if (!wait && openerFinished_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    openerFinished_.get();
    atExit_ = false; // the opener left to the exit has been waited for after all
    device_ = std::move(opened_);
    std::vector<std::string> music = std::move(musicToLoad_), effects = std::move(effectsToLoad_);
    std::vector<std::pair<std::string, bool>> plays = std::move(effectsToPlay_);
    musicToLoad_.clear(), effectsToLoad_.clear(), effectsToPlay_.clear();
    if (!device_) {
        logDebug("audio: no device, running silent: %s", printable(openerWhyNot_).c_str());
        return;
    }
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
    for (const std::string& file : music)
        device_->loadMusic(file);
    for (const std::string& file : effects) {
        if (!device_->loadEffect(file))
            preloadedEffects_.erase(file);
    }
    if (musicState_ != MusicState::Stopped) {
        if (!device_->playMusic(musicFile_, musicLoops_)) {
            musicState_ = MusicState::Stopped;
            currentMusic_.clear();
        } else if (musicState_ == MusicState::Paused) {
            device_->pauseMusic();
        }
    }
    for (const auto& [file, loop] : plays)
        device_->playEffect(file, loop);
    if (effectsPaused_)
        device_->pauseEffects();
}

void AudioEngine::openAfterFirstFrame(std::function<void()> beforeOpening) {
    if (started_)
        return;
    if (forcedOff()) {
        start();
        return;
    }
    started_ = true;
    openDeferred_ = true;
    deferredAtFrame_ = frame_;
    deferredBeforeOpening_ = std::move(beforeOpening);
}

void AudioEngine::startDeferredOpener() {
    if (!openDeferred_)
        return;
    openDeferred_ = false;
    started_ = false;
    openInBackground(std::move(deferredBeforeOpening_));
    deferredBeforeOpening_ = nullptr;
}

bool AudioEngine::deviceStillOpening() const {
    return openerFinished_.valid() &&
           openerFinished_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void AudioEngine::waitForOpening() const {
    if (openerFinished_.valid())
        openerFinished_.wait();
}

bool AudioEngine::deviceOnItsWay() {
    takeUpOpenedDevice(false);
    return openDeferred_ || openerFinished_.valid();
}

void AudioEngine::beginFrame() {
    ++frame_;
    // The frame asked for with openAfterFirstFrame() was the one before: it has been drawn.
    if (openDeferred_ && frame_ > deferredAtFrame_ + 1)
        startDeferredOpener();
    takeUpOpenedDevice(false);
}

bool AudioEngine::isSilent() {
    startDeferredOpener();
    takeUpOpenedDevice(true);
    return !start();
}

std::string AudioEngine::resolve(const std::string& path, const char* what) {
    const FileUtils& files = FileUtils::instance();
    if (missingIn_ != std::make_pair(files.getResourceRoot(), files.getSearchPaths())) {
        missing_.clear(); // other folders may hold what the old ones did not
        missingIn_ = {files.getResourceRoot(), files.getSearchPaths()};
    }
    if (missing_.count(path))
        return "";
    std::string full = path.empty() ? "" : files.fullPathForFilename(path);
    if (full.empty()) {
        // A sound played every turn would otherwise say so every turn.
        log("audio: %s file not found: '%s' (not tried again)", what, printable(path).c_str());
        missing_.insert(path);
    }
    return full;
}

bool AudioEngine::preloadBackgroundMusic(const std::string& path) {
    start();
    const std::string file = resolve(path, "music");
    if (file.empty())
        return false;
    if (deviceOnItsWay())
        musicToLoad_.push_back(file);
    else if (device_ && !device_->loadMusic(file))
        return false;
    return true;
}

bool AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    start();
    const std::string file = resolve(path, "music");
    if (file.empty() || (!deviceOnItsWay() && device_ && !device_->playMusic(file, loop)))
        return false;
    musicFile_ = file;
    musicLoops_ = loop;
    currentMusic_ = path;
    musicState_ = MusicState::Playing;
    return true;
}

void AudioEngine::stopBackgroundMusic() {
    if (device_)
        device_->stopMusic();
    musicState_ = MusicState::Stopped;
    currentMusic_.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    if (musicState_ != MusicState::Playing)
        return;
    if (device_)
        device_->pauseMusic();
    musicState_ = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (musicState_ != MusicState::Paused)
        return;
    if (device_)
        device_->resumeMusic();
    musicState_ = MusicState::Playing;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // With a device a tune played once ends by itself; silent music never ends.
    return musicState_ == MusicState::Playing && (!device_ || device_->musicPlaying());
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (device_)
        device_->setMusicVolume(musicVolume_);
}

bool AudioEngine::preloadEffect(const std::string& path) {
    start();
    const std::string file = resolve(path, "effect");
    if (file.empty())
        return false;
    if (deviceOnItsWay())
        effectsToLoad_.push_back(file);
    else if (device_ && !device_->loadEffect(file))
        return false;
    preloadedEffects_.insert(file);
    return true;
}

void AudioEngine::unloadEffect(const std::string& path) {
    const std::string file = FileUtils::instance().fullPathForFilename(path);
    if (device_)
        device_->unloadEffect(file);
    std::erase(effectsToLoad_, file);
    preloadedEffects_.erase(file);
}

int AudioEngine::playEffect(const std::string& path, bool loop) {
    start();
    const std::string file = resolve(path, "effect");
    if (file.empty())
        return -1;
    uint64_t& started = startedInFrame_[file];
    if (started == frame_ + 1 && !loop) {
        ++effectsMerged_;
        ++playsByName_[path];
        if (!reportedMerge_) {
            reportedMerge_ = true;
            log("audio: %s asked for again in the same frame; repeats within a frame sound as one (said "
                "once)",
                printable(path).c_str());
        }
        return ++effectsPlayed_;
    }
    if (deviceOnItsWay()) {
        // Played when the device arrives (within the first frames): a few at most, the newest kept.
        constexpr size_t kKept = 32;
        if (effectsToPlay_.size() == kKept)
            effectsToPlay_.erase(effectsToPlay_.begin());
        effectsToPlay_.emplace_back(file, loop);
    } else if (device_ && !device_->playEffect(file, loop)) {
        return -1;
    }
    started = frame_ + 1;
    ++playsByName_[path];
    preloadedEffects_.insert(file); // played effects stay decoded, as preloaded ones do
    return ++effectsPlayed_;
}

int AudioEngine::getTimesPlayed(const std::string& path) const {
    auto it = playsByName_.find(path);
    return it == playsByName_.end() ? 0 : it->second;
}

int AudioEngine::getVoicesTakenOver() const {
    return device_ ? device_->getVoicesTakenOver() : 0;
}

void AudioEngine::pauseAllEffects() {
    if (device_)
        device_->pauseEffects();
    effectsPaused_ = true;
}

void AudioEngine::resumeAllEffects() {
    if (device_)
        device_->resumeEffects();
    effectsPaused_ = false;
}

void AudioEngine::stopAllEffects() {
    if (device_)
        device_->stopEffects();
    effectsToPlay_.clear();
    effectsPaused_ = false;
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (device_)
        device_->setEffectsVolume(effectsVolume_);
}

bool AudioEngine::isEffectPreloaded(const std::string& path) const {
    return preloadedEffects_.count(FileUtils::instance().fullPathForFilename(path)) > 0;
}

void AudioEngine::endAtExit() {
    atExit_ = true;
    end();
}

void AudioEngine::end() {
    openDeferred_ = false; // a device not on its way yet is not opened at all
    deferredBeforeOpening_ = nullptr;
    // What was asked is dropped first, so a device taken up now has nothing to load or to play.
    musicToLoad_.clear(), effectsToLoad_.clear(), effectsToPlay_.clear();
    forgetSounds();
    // At the exit a device still opening is not waited for: a run that ends before its device is open
    // never heard it, and the device stays silent, left to the exit with its opener.
    const bool exiting = atExit_;
    takeUpOpenedDevice(!exiting);
    if (exiting && device_) {
        device_->silence();
        g_parkedDevice = device_.release();
    }
    device_.reset();
    started_ = deviceStillOpening(); // a second opener never runs beside the first
    atExit_ = started_;
}

void AudioEngine::forgetSounds() {
    musicFile_.clear();
    musicState_ = MusicState::Stopped;
    currentMusic_.clear();
    effectsPaused_ = false;
    effectsPlayed_ = 0;
    effectsMerged_ = 0;
    playsByName_.clear();
    reportedMerge_ = false;
    startedInFrame_.clear();
    preloadedEffects_.clear();
    missing_.clear();
}

} // namespace eng
