// The audio engine with SDL's dummy device, forced silent (TD_AUDIO=off) and with no usable driver: the
// state it keeps must be the same in all three, and missing or broken files must cost one log line each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "services/audio/effect_decoder.h"

namespace fs = std::filesystem;
using eng::AudioEngine;

namespace {

// A mono 16-bit PCM WAV of a sine tone.
void writeWav(const fs::path& path, double seconds) {
    const uint32_t rate = 22050, samples = uint32_t(rate * seconds), dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

int linesWith(const std::string& needle) {
    int n = 0;
    for (const std::string& line : eng::logLines())
        n += line.find(needle) != std::string::npos;
    return n;
}

enum class Mode { DummyDevice, ForcedOff, NoDriver };

class AudioEngineTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        saveEnv("TD_AUDIO", savedAudio_);
        saveEnv("SDL_AUDIODRIVER", savedDriver_);
        dir_ = fs::temp_directory_path() / ("td-audio-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "sounds");
        writeWav(dir_ / "sounds" / "hit.wav", 0.05);
        writeWav(dir_ / "sounds" / "boom.wav", 0.05);
        writeWav(dir_ / "sounds" / "tune.wav", 0.5);
        std::ofstream(dir_ / "sounds" / "broken.wav") << "RIFF but not really a wave file";
        savedRoot_ = eng::FileUtils::instance().getResourceRoot();
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setResourceRoot(dir_.string());
        eng::FileUtils::instance().setSearchPaths({"sounds"});

        audio.end();
        unsetenv("TD_AUDIO");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (GetParam() == Mode::ForcedOff)
            setenv("TD_AUDIO", "off", 1);
        if (GetParam() == Mode::NoDriver)
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        eng::clearLogLines();
    }
    void TearDown() override {
        audio.end();
        audio.setBackgroundMusicVolume(1);
        audio.setEffectsVolume(1);
        restoreEnv("TD_AUDIO", savedAudio_);
        restoreEnv("SDL_AUDIODRIVER", savedDriver_);
        eng::FileUtils::instance().setResourceRoot(savedRoot_);
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static void saveEnv(const char* name, std::optional<std::string>& into) {
        const char* v = std::getenv(name);
        into = v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restoreEnv(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    AudioEngine& audio = AudioEngine::instance();
    fs::path dir_;
    std::optional<std::string> savedAudio_, savedDriver_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_P(AudioEngineTest, DeviceOrSilenceIsSaidOnce) {
    const bool silent = GetParam() != Mode::DummyDevice;
    EXPECT_EQ(audio.isSilent(), silent);
    audio.preloadEffect("hit.wav");
    audio.playEffect("hit.wav");
    audio.playBackgroundMusic("tune.wav", true);
    EXPECT_EQ(audio.isSilent(), silent);
    EXPECT_EQ(linesWith("audio: no device, running silent"), silent ? 1 : 0);
    if (GetParam() == Mode::ForcedOff) {
        EXPECT_EQ(linesWith("TD_AUDIO=off"), 1);
    }
    EXPECT_EQ(eng::logLines().size(), silent ? 1u : 0u);
}

TEST_P(AudioEngineTest, MusicState) {
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.preloadBackgroundMusic("tune.wav"));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    ASSERT_TRUE(audio.playBackgroundMusic("tune.wav", true));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getCurrentMusic(), "tune.wav");

    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isBackgroundMusicPaused());

    // A missing tune leaves the playing one alone.
    EXPECT_FALSE(audio.playBackgroundMusic("music/none.mp3", true));
    EXPECT_EQ(audio.getCurrentMusic(), "tune.wav");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
    EXPECT_EQ(audio.getCurrentMusic(), "");
    audio.resumeBackgroundMusic(); // nothing paused: stays stopped
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
}

TEST_P(AudioEngineTest, VolumesAreClamped) {
    const struct {
        float set, expect;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        audio.setBackgroundMusicVolume(c.set);
        audio.setEffectsVolume(c.set);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.expect) << c.set;
        EXPECT_EQ(audio.getEffectsVolume(), c.expect) << c.set;
    }
    // Volumes set before the device opens, and kept across end().
    audio.setEffectsVolume(0.5f);
    audio.playEffect("hit.wav");
    audio.end();
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f);
}

TEST_P(AudioEngineTest, EffectsAreCountedAndRemembered) {
    EXPECT_FALSE(audio.isEffectPreloaded("hit.wav"));
    EXPECT_TRUE(audio.preloadEffect("hit.wav"));
    EXPECT_TRUE(audio.isEffectPreloaded("hit.wav"));
    EXPECT_TRUE(audio.isEffectPreloaded("sounds/hit.wav")); // the same file by another name
    EXPECT_FALSE(audio.isEffectPreloaded("boom.wav"));

    const int first = audio.playEffect("hit.wav");
    const int second = audio.playEffect("boom.wav", true);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_TRUE(audio.isEffectPreloaded("boom.wav")); // played effects stay loaded
    EXPECT_EQ(audio.getEffectsPlayed(), 2);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());
    audio.pauseAllEffects();
    audio.stopAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());

    audio.unloadEffect("hit.wav");
    EXPECT_FALSE(audio.isEffectPreloaded("hit.wav"));
    EXPECT_GT(audio.playEffect("hit.wav"), 0); // loads again on demand
    EXPECT_EQ(audio.getEffectsPlayed(), 3);

    audio.end();
    EXPECT_EQ(audio.getEffectsPlayed(), 0);
    EXPECT_FALSE(audio.isEffectPreloaded("boom.wav"));
}

TEST_P(AudioEngineTest, MissingFilesCostOneLineEach) {
    audio.isSilent(); // the device line, if any, out of the way
    eng::clearLogLines();
    EXPECT_EQ(audio.playEffect("sfx/none.wav"), -1);
    EXPECT_FALSE(audio.preloadEffect("sfx/none2.wav"));
    EXPECT_FALSE(audio.preloadBackgroundMusic("music/none.mp3"));
    EXPECT_FALSE(audio.playBackgroundMusic("", false));
    EXPECT_EQ(eng::logLines().size(), 4u);
    EXPECT_EQ(linesWith("sfx/none.wav"), 1);
    EXPECT_EQ(linesWith("sfx/none2.wav"), 1);
    EXPECT_EQ(linesWith("music/none.mp3"), 1);
    EXPECT_EQ(audio.getEffectsPlayed(), 0);
    EXPECT_FALSE(audio.isEffectPreloaded("sfx/none.wav"));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_P(AudioEngineTest, AMissingFileIsSaidOnceUntilTheFoldersChange) {
    audio.isSilent();
    eng::clearLogLines();
    for (int turn = 0; turn < 5; ++turn) {
        EXPECT_EQ(audio.playEffect("late.wav"), -1);
        EXPECT_FALSE(audio.playBackgroundMusic("late.wav", true));
        audio.beginFrame();
    }
    EXPECT_EQ(linesWith("late.wav"), 1) << "one line, not one a play";
    EXPECT_EQ(linesWith("(not tried again)"), 1);

    // The file arrives in a new folder: a change of the search folders looks again.
    fs::create_directories(dir_ / "more");
    writeWav(dir_ / "more" / "late.wav", 0.05);
    EXPECT_EQ(audio.playEffect("late.wav"), -1) << "the same folders are not searched again";
    eng::FileUtils::instance().setSearchPaths({"more", "sounds"});
    EXPECT_GT(audio.playEffect("late.wav"), 0);
    EXPECT_EQ(audio.playEffect("gone.wav"), -1);
    EXPECT_EQ(audio.playEffect("gone.wav"), -1);
    EXPECT_EQ(linesWith("gone.wav"), 1);

    // A restart of the audio forgets what was missing, and says it again.
    audio.end();
    EXPECT_EQ(audio.playEffect("gone.wav"), -1);
    EXPECT_EQ(linesWith("gone.wav"), 2);
}

TEST_P(AudioEngineTest, AHostileNameIsQuotedEscaped) {
    audio.isSilent();
    eng::clearLogLines();
    EXPECT_EQ(audio.playEffect("none\n\x1b[2J\nfake line.wav"), -1);
    ASSERT_EQ(eng::logLines().size(), 1u);
    EXPECT_NE(eng::logLines()[0].find("none\\n\\x1b[2J\\nfake line.wav"), std::string::npos)
        << eng::logLines()[0];
}

TEST_P(AudioEngineTest, RepeatsWithinAFrameSoundAsOne) {
    const int first = audio.playEffect("hit.wav");
    EXPECT_GT(audio.playEffect("hit.wav"), first); // merged, yet reported as played
    EXPECT_GT(audio.playEffect("boom.wav"), 0);    // another effect in the same frame is not merged
    EXPECT_EQ(audio.getEffectsMerged(), 1);
    audio.beginFrame();
    EXPECT_GT(audio.playEffect("hit.wav"), 0);
    EXPECT_EQ(audio.getEffectsMerged(), 1) << "a new frame starts the effect again";
    audio.playEffect("hit.wav");
    audio.playEffect("hit.wav");
    EXPECT_EQ(audio.getEffectsMerged(), 3);
    EXPECT_EQ(audio.getEffectsPlayed(), 6);
    EXPECT_EQ(linesWith("sound as one"), 1) << "said once, not once a frame";
}

// The device opened on a thread of its own while the game starts: what is asked meanwhile ends as it
// would have with the device opened at once, whichever comes first, the device or the calls.
TEST_P(AudioEngineTest, WhatIsAskedWhileTheDeviceOpensIsTakenUpWhenItArrives) {
    const bool silent = GetParam() != Mode::DummyDevice;
    audio.openInBackground();
    audio.setBackgroundMusicVolume(0.25f);
    EXPECT_TRUE(audio.preloadEffect("hit.wav"));
    audio.preloadEffect("broken.wav");
    audio.preloadBackgroundMusic("broken.wav");
    EXPECT_TRUE(audio.playBackgroundMusic("tune.wav", true));
    audio.pauseBackgroundMusic();
    EXPECT_GT(audio.playEffect("boom.wav"), 0);
    EXPECT_EQ(audio.isSilent(), silent); // waits for the device
    audio.beginFrame();
    EXPECT_TRUE(audio.isEffectPreloaded("hit.wav"));
    EXPECT_EQ(audio.isEffectPreloaded("broken.wav"), silent); // only a device decodes
    EXPECT_EQ(audio.getCurrentMusic(), "tune.wav");
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()); // with the device: it plays the tune
    EXPECT_EQ(audio.getTimesPlayed("boom.wav"), 1);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.25f);
    EXPECT_EQ(linesWith("broken.wav"), silent ? 0 : 2); // the effect and the music, once each
    EXPECT_EQ(linesWith("audio: no device, running silent"), silent ? 1 : 0);
}

TEST_P(AudioEngineTest, EndingWhileTheDeviceOpensWaitsForIt) {
    audio.openInBackground();
    audio.playBackgroundMusic("tune.wav", true);
    audio.end();
    EXPECT_EQ(audio.getCurrentMusic(), "");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.isSilent(), GetParam() != Mode::DummyDevice); // opened again, at once
}

// A process ending before its device is open does not wait for it: the opener is held here until the
// exit has been asked for (if the exit waited, it would return only once the hold timed out).
TEST_P(AudioEngineTest, TheExitDoesNotWaitForADeviceStillOpening) {
    const bool opensInBackground = GetParam() != Mode::ForcedOff;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> heldTooLong{false};
    audio.openInBackground([released, &heldTooLong] {
        heldTooLong = released.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    });
    EXPECT_TRUE(audio.playBackgroundMusic("tune.wav", true));
    EXPECT_GT(audio.playEffect("boom.wav"), 0);
    audio.endAtExit();
    EXPECT_EQ(audio.deviceStillOpening(), opensInBackground) << "returned before the device opened";
    EXPECT_EQ(audio.getCurrentMusic(), "");
    EXPECT_EQ(audio.getEffectsPlayed(), 0);
    audio.end(); // the host's other ends on the way out wait for nothing either
    EXPECT_EQ(audio.deviceStillOpening(), opensInBackground);
    release.set_value();
    audio.waitForOpening();
    EXPECT_FALSE(audio.deviceStillOpening());
    EXPECT_FALSE(heldTooLong);
    audio.beginFrame(); // a device arriving now has nothing to play
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getTimesPlayed("boom.wav"), 0);
}

// The device put off until the first frame is drawn: nothing opens during that frame, what is asked is
// kept, and the device opened at the next frame catches up with it. The opener is held until released,
// so one started too early would still be opening when the first frame is checked.
TEST_P(AudioEngineTest, ADeviceOpenedAfterTheFirstFrameCatchesUpWithWhatWasAsked) {
    const bool opensInBackground = GetParam() != Mode::ForcedOff;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> openers{0};
    audio.openAfterFirstFrame([released, &openers] {
        released.wait_for(std::chrono::seconds(10));
        ++openers;
    });
    EXPECT_TRUE(audio.playBackgroundMusic("tune.wav", true));
    EXPECT_GT(audio.playEffect("boom.wav"), 0);
    audio.beginFrame(); // the first frame
    EXPECT_FALSE(audio.deviceStillOpening()) << "nothing opens during the first frame";
    audio.beginFrame(); // the next one: the opener starts
    EXPECT_EQ(audio.deviceStillOpening(), opensInBackground);
    release.set_value();
    audio.waitForOpening();
    EXPECT_EQ(openers, opensInBackground ? 1 : 0);
    EXPECT_EQ(audio.isSilent(), GetParam() != Mode::DummyDevice);
    EXPECT_EQ(audio.getCurrentMusic(), "tune.wav");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getTimesPlayed("boom.wav"), 1);
}

// Ended before its first frame was drawn (a one-frame run's exit): no device is opened at all.
TEST_P(AudioEngineTest, ADeviceEndedBeforeItsFirstFrameIsNeverOpened) {
    std::atomic<int> openers{0};
    audio.openAfterFirstFrame([&openers] { ++openers; });
    audio.playBackgroundMusic("tune.wav", true);
    audio.beginFrame();
    audio.endAtExit();
    audio.beginFrame();
    audio.beginFrame();
    EXPECT_FALSE(audio.deviceStillOpening());
    EXPECT_EQ(openers, 0);
    EXPECT_EQ(audio.getCurrentMusic(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, AudioEngineTest,
                         ::testing::Values(Mode::DummyDevice, Mode::ForcedOff, Mode::NoDriver),
                         [](const auto& info) {
                             switch (info.param) {
                             case Mode::DummyDevice:
                                 return "DummyDevice";
                             case Mode::ForcedOff:
                                 return "ForcedOff";
                             default:
                                 return "NoDriver";
                             }
                         });

// Only a real device decodes, so only it can refuse a broken file.
class AudioDeviceTest : public AudioEngineTest {};

TEST_P(AudioDeviceTest, BrokenFilesAreRefusedWithOneLineAndNotTriedAgain) {
    ASSERT_FALSE(audio.isSilent());
    eng::clearLogLines();
    EXPECT_FALSE(audio.preloadEffect("broken.wav"));
    EXPECT_EQ(audio.playEffect("broken.wav"), -1);
    EXPECT_EQ(audio.playEffect("broken.wav"), -1);
    EXPECT_FALSE(audio.playBackgroundMusic("broken.wav", true));
    EXPECT_FALSE(audio.playBackgroundMusic("broken.wav", true));
    // One line for the effect, one for the music: the retries are refused without decoding again.
    EXPECT_EQ(linesWith("broken.wav"), 2);
    EXPECT_EQ(linesWith("not tried again"), 2);
    EXPECT_EQ(eng::logLines().size(), 2u);
    EXPECT_FALSE(audio.isEffectPreloaded("broken.wav"));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getEffectsPlayed(), 0);
}

TEST_P(AudioDeviceTest, TuneWithoutLoopEndsByItself) {
    ASSERT_TRUE(audio.playBackgroundMusic("hit.wav", false)); // 50 ms
    // Played out by the device's own thread: the wait is long enough for a loaded machine to schedule it
    // and still ends if the tune never does.
    for (int i = 0; i < 3000 && audio.isBackgroundMusicPlaying(); ++i)
        usleep(10000);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

// An effect keeps at most four voices, and with every channel busy the newest takes the oldest's:
// nothing fails with "no free channels".
TEST_P(AudioDeviceTest, TheNewestEffectsTakeOverTheOldestVoices) {
    ASSERT_FALSE(audio.isSilent());
    for (int k = 0; k < 9; ++k)
        writeWav(dir_ / "sounds" / ("long" + std::to_string(k) + ".wav"), 2.0);
    eng::clearLogLines();
    for (int i = 0; i < 6; ++i, audio.beginFrame())
        ASSERT_GT(audio.playEffect("long0.wav"), 0);
    EXPECT_EQ(audio.getVoicesTakenOver(), 2) << "the fifth and sixth take over long0's own oldest voices";
    for (int k = 1; k < 9; ++k)
        for (int i = 0; i < 4; ++i, audio.beginFrame())
            ASSERT_GT(audio.playEffect("long" + std::to_string(k) + ".wav"), 0);
    // 4 + 32 voices asked for of 32 channels: four more take over.
    EXPECT_EQ(audio.getVoicesTakenOver(), 6);
    EXPECT_EQ(linesWith("take over the oldest"), 1);
    EXPECT_EQ(linesWith("cannot play"), 0);
}

namespace {

// An MP3 of `frames` silent MPEG-1 layer III frames (32 kbps, 44.1 kHz, mono: 104 bytes, 1152 samples
// each): tiny on disk, long once decoded.
void writeSilentMp3(const fs::path& path, int frames) {
    std::string frame(104, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x10);
    frame[3] = char(0xc0);
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < frames; ++i)
        out << frame;
}

} // namespace

TEST_P(AudioDeviceTest, EffectDecodingIsBoundedInBytesAndLength) {
    ASSERT_FALSE(audio.isSilent());
    writeSilentMp3(dir_ / "sounds" / "short.mp3", 150);  // 3.9 s
    writeSilentMp3(dir_ / "sounds" / "long.mp3", 10000); // 261 s from 1 MB
    std::ofstream(dir_ / "sounds" / "big.wav", std::ios::binary) << std::string(3u << 20, 'x');
    std::ofstream(dir_ / "sounds" / "text.mp3") << "not a sound at all";
    std::ofstream(dir_ / "sounds" / "fake.ogg") << "OggS" << std::string(200, '\x01');
    ASSERT_EQ(mkfifo((dir_ / "sounds" / "pipe.mp3").c_str(), 0600), 0); // reading it would block
    const struct {
        const char* file;
        bool loads;
        const char* why;
    } cases[] = {
        {"short.mp3", true, ""},
        {"long.mp3", false, "too long for an effect"},
        {"big.wav", false, "byte cap"},
        {"text.mp3", false, "is not MP3, Ogg Vorbis or WAV"},
        {"fake.ogg", false, "not a readable Ogg Vorbis stream"},
    };
    for (const auto& c : cases) {
        eng::clearLogLines();
        EXPECT_EQ(audio.preloadEffect(c.file), c.loads) << c.file;
        if (!c.loads) {
            EXPECT_EQ(linesWith(c.why), 1) << c.file;
            EXPECT_EQ(audio.playEffect(c.file), -1) << c.file;
            EXPECT_EQ(eng::logLines().size(), 1u) << c.file << ": the retry costs nothing";
        }
    }
    // The file search finds only regular files; the decoder refuses anything else by itself too.
    std::string why;
    EXPECT_EQ(eng::decodeEffect((dir_ / "sounds" / "pipe.mp3").string(), why), nullptr);
    EXPECT_EQ(why, "is not a regular file");
    // A file too long for an effect still streams as music.
    EXPECT_TRUE(audio.playBackgroundMusic("long.mp3", true));
}

INSTANTIATE_TEST_SUITE_P(Dummy, AudioDeviceTest, ::testing::Values(Mode::DummyDevice));

} // namespace
