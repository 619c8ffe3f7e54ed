// Which tune plays where: the menu theme on every screen around the battle, the map set's own theme in
// the battle, kept under a screen pushed over it; with the sound off a new tune waits paused. And every
// button of the screens clicks.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/GameSounds.h"
#include "core/SceneIds.h"
#include "engine/audio_engine.h"
#include "screen_test_support.h"

namespace {

using screentest::show;

// Follows the background music and the click count through scene switches. The audio engine is
// shared and outlives each test, so TearDown resumes the music that a test may have left paused,
// and clicks are counted as a difference. Mode and stage are set before the battle is shown, since
// its tune depends on them.
class MusicTest : public screentest::ScreenTest {
protected:
    void TearDown() override {
        audio.resumeBackgroundMusic();
        ScreenTest::TearDown();
    }
    eng::AudioEngine& audio = eng::AudioEngine::instance();
};

TEST_F(MusicTest, TheBattlePlaysItsMapSetsThemeAndTheMenusTheMenuTheme) {
    const struct {
        int mode;
        const char* battleTune;
    } cases[] = {
        {0, "music/battle_sky.mp3"}, {1, "music/battle_grassland.mp3"}, {2, "music/battle_seafloor.mp3"}};
    for (const auto& c : cases) {
        // From the second round on this leaves a battle, so it also checks the change back to the
        // menu theme.
        show(SceneId::StageSelect, SceneSwitch::Replace);
        EXPECT_EQ(audio.getCurrentMusic(), GameSounds::kMenuMusic);
        values().curMode = c.mode;
        // Eight stages to a mode: modes 0, 1 and 2 start at stages 0, 8 and 16.
        values().curStage = c.mode * 8;
        show(SceneId::Battle, SceneSwitch::Replace);
        EXPECT_EQ(audio.getCurrentMusic(), c.battleTune) << c.mode;
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        show(SceneId::Shop, SceneSwitch::Push);
        EXPECT_EQ(audio.getCurrentMusic(), c.battleTune) << "the shop over the battle keeps its tune";
        show(SceneId::Shop, SceneSwitch::Pop);
        EXPECT_EQ(audio.getCurrentMusic(), c.battleTune);
    }
    show(SceneId::MainMenu, SceneSwitch::Replace);
    EXPECT_EQ(audio.getCurrentMusic(), GameSounds::kMenuMusic);
}

TEST_F(MusicTest, WithTheSoundOffANewTuneWaitsPaused) {
    show(SceneId::MainMenu, SceneSwitch::Replace);
    values().soundOn = false;
    // The test sets the flag and pauses the engine itself; the battle must then change the tune
    // without starting it.
    audio.pauseBackgroundMusic();
    values().curMode = 1;
    values().curStage = 8;
    show(SceneId::Battle, SceneSwitch::Replace);
    EXPECT_EQ(audio.getCurrentMusic(), "music/battle_grassland.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    values().soundOn = true;
}

TEST_F(MusicTest, EveryButtonPressClicksWhileTheSoundIsOn) {
    show(SceneId::MainMenu, SceneSwitch::Replace);
    for (bool soundOn : {true, false}) {
        values().soundOn = soundOn;
        // Earlier presses have already been counted, so only the growth from here tells whether
        // this one clicked.
        const int before = audio.getTimesPlayed(GameSounds::kButton);
        show(SceneId::Help, SceneSwitch::Push);
        ASSERT_TRUE(screentest::press("back")) << "the help page's back button";
        // Lets the return to the menu finish before the next round pushes the help page again.
        screentest::settle();
        EXPECT_EQ(audio.getTimesPlayed(GameSounds::kButton) - before, soundOn ? 1 : 0);
    }
    values().soundOn = true;
}

} // namespace
