// The sound settings, the exit confirmation and the tutorial page: what each button changes, what each
// opening shows, and where each one returns to (over a covered battle where the battle opens it).
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/audio_engine.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/ExitLayer.h"
#include "screens/GameJiaoXueLayer.h"
#include "screens/GameSetLayer.h"

namespace {

using screentest::press;
using screentest::running;
using screentest::show;

// The tests open pages through show, press buttons by handler name and read the outcome from the
// game's values, the audio engine or director, and the scene on screen. The battle is a FakeScreen
// made for SceneId::Battle, so the pages have something to cover and return to without a real
// battle running, and it counts how often it is built. The audio engine is one shared instance, so
// the fixture brings it to a known state before each test and undoes pauses afterwards.
class DialogTest : public screentest::ScreenTest {
protected:
    // The music is started only when it is not already playing, so a track still running from an
    // earlier test simply goes on.
    void SetUp() override {
        ScreenTest::SetUp();
        battle_ = std::make_unique<gametest::FakeScreen>(SceneId::Battle);
        eng::AudioEngine& audio = eng::AudioEngine::instance();
        audio.resumeAllEffects();
        if (!audio.isBackgroundMusicPlaying())
            audio.playBackgroundMusic("music/background.mp3", true);
    }
    // The fake battle goes first, before the base fixture is torn down. The music has to be
    // resumed here because some tests end with it paused, and SetUp resumes only the effects.
    void TearDown() override {
        battle_.reset();
        eng::AudioEngine::instance().resumeBackgroundMusic();
        eng::AudioEngine::instance().resumeAllEffects();
        ScreenTest::TearDown();
    }
    // Compares the toggle's current frame with the one the cache holds under that name, so no
    // pixels are read. An image that is missing or is not a Sprite gives false.
    static bool shows(eng::MenuItemImage* toggle, const char* frame) {
        auto* image = dynamic_cast<eng::Sprite*>(toggle->getNormalImage());
        return image && image->getSpriteFrame() == eng::SpriteFrameCache::instance().spriteFrameByName(frame);
    }
    std::unique_ptr<gametest::FakeScreen> battle_;
};

TEST_F(DialogTest, TheSoundToggleSwitchesAllSoundOffAndOnAgain) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    ASSERT_TRUE(audio.isBackgroundMusicPlaying());
    show(SceneId::MainMenu, SceneSwitch::Replace);
    show(SceneId::SoundSettings, SceneSwitch::Push);
    GameSetLayer* settings = running<GameSetLayer>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(shows(settings->getToggle(), "shengyinkai.png"));

    // One handler switches both ways, so each press is checked on the stored setting, the music,
    // the effects and the picture. A press that missed one of them would leave the page saying
    // something other than what the player hears.
    ASSERT_TRUE(press("press"));
    EXPECT_FALSE(values().soundOn);
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    EXPECT_TRUE(audio.areEffectsPaused());
    EXPECT_TRUE(shows(settings->getToggle(), "shengyinguan.png"));

    ASSERT_TRUE(press("press"));
    EXPECT_TRUE(values().soundOn);
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
    // Music that had been stopped could also count as not paused, so playing is checked as well.
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.areEffectsPaused());
    EXPECT_TRUE(shows(settings->getToggle(), "shengyinkai.png"));

    ASSERT_TRUE(press("close"));
    screentest::settle();
    EXPECT_EQ(screentest::screen(), "MainMenuLayer");
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::MainMenu);
}

TEST_F(DialogTest, OpeningTheSoundSettingsWhileOffShowsOffAndTouchesNoSound) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Setting and music are brought into agreement by hand before the page opens: it has to show
    // the off state, not bring it about.
    values().soundOn = false;
    audio.pauseBackgroundMusic();
    show(SceneId::Battle, SceneSwitch::Replace);
    show(SceneId::SoundSettings, SceneSwitch::Push);
    GameSetLayer* settings = running<GameSetLayer>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(shows(settings->getToggle(), "shengyinguan.png"));
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    // Closing returns to the paused battle underneath, under the main menu's id.
    ASSERT_TRUE(press("close"));
    screentest::settle();
    EXPECT_EQ(screentest::screen(), "GameLayer");
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::MainMenu);
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
}

// Opening only shows the setting: with the player's audio in the state the setting does not say (paused
// with sound on, playing with sound off) nothing is paused, resumed, played or turned up or down.
TEST_F(DialogTest, OpeningTheSoundSettingsLeavesTheAudioAsItIs) {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Each round sets the audio against the setting: all paused with sound on, then all running
    // with sound off. A page that applied the setting on opening would flip the pauses and be
    // caught, while with matching audio the same call would change nothing and pass.
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        values().soundOn = soundOn;
        show(SceneId::Battle, SceneSwitch::Replace);
        if (soundOn) {
            audio.pauseBackgroundMusic();
            audio.pauseAllEffects();
        } else {
            audio.resumeBackgroundMusic();
            audio.resumeAllEffects();
        }
        // Taken once the battle is up and the audio is set, so a difference can only come from
        // opening the page. The effects played are a running count and are therefore compared with
        // this value, not with zero.
        const bool musicPaused = audio.isBackgroundMusicPaused();
        const bool effectsPaused = audio.areEffectsPaused();
        const int played = audio.getEffectsPlayed();
        const float music = audio.getBackgroundMusicVolume(), effects = audio.getEffectsVolume();
        show(SceneId::SoundSettings, SceneSwitch::Push);
        ASSERT_NE(running<GameSetLayer>(), nullptr);
        screentest::settle();
        EXPECT_EQ(audio.isBackgroundMusicPaused(), musicPaused);
        EXPECT_EQ(audio.areEffectsPaused(), effectsPaused);
        EXPECT_EQ(audio.getEffectsPlayed(), played);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), music);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), effects);
    }
    audio.resumeAllEffects();
}

TEST_F(DialogTest, LeavingTheBattleAsksFirst) {
    struct Case {
        const char* answer;
        bool leaveBattle;
    };
    // Both answers lead back to the battle, and leaveBattle is what tells them apart. It is
    // cleared in each round, so a true after but_yes comes from that press.
    for (const Case& c : {Case{"but_no", false}, Case{"but_yes", true}}) {
        SCOPED_TRACE(c.answer);
        values().leaveBattle = false;
        show(SceneId::Battle, SceneSwitch::Replace);
        show(SceneId::ExitBattle, SceneSwitch::Push);
        ExitLayer* dialog = running<ExitLayer>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getTitle()->getSpriteFrame(),
                  eng::SpriteFrameCache::instance().spriteFrameByName("fanhuifengmianzi.png"));
        ASSERT_TRUE(press(c.answer));
        EXPECT_EQ(values().leaveBattle, c.leaveBattle);
        // The id is the battle's again right after the press, before settle runs; the screen
        // itself is read only after it.
        EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::Battle);
        screentest::settle();
        EXPECT_EQ(screentest::screen(), "GameLayer");
        // Opened as ExitGame, the same dialog ends the director on but_yes, so here the yes must
        // not do so.
        EXPECT_FALSE(eng::Director::instance().hasEnded());
    }
}

TEST_F(DialogTest, QuittingTheGameAsksFirst) {
    show(SceneId::MainMenu, SceneSwitch::Replace);
    show(SceneId::ExitGame, SceneSwitch::Push);
    ExitLayer* dialog = running<ExitLayer>();
    ASSERT_NE(dialog, nullptr);
    // The scene file's headline.
    EXPECT_EQ(dialog->getTitle()->getSpriteFrame(),
              eng::SpriteFrameCache::instance().spriteFrameByName("tuichuzi.png"));
    ASSERT_TRUE(press("but_no"));
    screentest::settle();
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::MainMenu);
    EXPECT_EQ(screentest::screen(), "MainMenuLayer");
    EXPECT_FALSE(eng::Director::instance().hasEnded());

    // But_no left the main menu running, so the dialog can be pushed a second time. But_yes ends
    // the director, which is why no settle and no look at the screen follow.
    show(SceneId::ExitGame, SceneSwitch::Push);
    ASSERT_TRUE(press("but_yes"));
    EXPECT_TRUE(eng::Director::instance().hasEnded());
    EXPECT_FALSE(values().leaveBattle);
}

TEST_F(DialogTest, TheTutorialPageShowsOnceThenGoesStraightToTheBattle) {
    values().tutorialShown = false;
    show(SceneId::Tutorial, SceneSwitch::Replace);
    // Two seconds without a press show that the page waits for the player and builds no battle.
    // The flag is already true by then, so showing the page sets it, not the button.
    gametest::runSeconds(2);
    EXPECT_EQ(screentest::screen(), "JiaoXueLayer");
    EXPECT_TRUE(values().tutorialShown);
    EXPECT_EQ(battle_->builds(), 0);
    ASSERT_TRUE(press("press"));
    screentest::settle();
    EXPECT_EQ(screentest::screen(), "GameLayer");
    EXPECT_EQ(battle_->builds(), 1);

    // Seen before (saved and read back): the battle is what stays on screen.
    values().saveGame();
    // Cleared in memory after the save, so the true asserted below can only have come from
    // loadGame.
    values().tutorialShown = false;
    values().loadGame();
    ASSERT_TRUE(values().tutorialShown);
    show(SceneId::Tutorial, SceneSwitch::Replace);
    gametest::runSeconds(2);
    EXPECT_EQ(screentest::screen(), "GameLayer");
    // One build from the press above and one from this opening make 2; a higher count would mean
    // the skipped page started the battle more than once.
    EXPECT_EQ(battle_->builds(), 2);
    EXPECT_EQ(running<GameJiaoXueLayer>(), nullptr);
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::Battle);
}

} // namespace
