// The rest of the shell: string resources by language, lifecycle and sound, the host bridge without a
// Java machine, and the state dump.
#include <gtest/gtest.h>
#include <json/reader.h>

#include <fstream>

#include "app/HostRequests.h"
#include "core/Game.h"
#include "desktop_entries.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/host_platform.h"
#include "engine/jni_helper.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/scene.h"
#include "game/game_test_support.h"
#include "host/GameJni.h"
#include "state/GameValue.h"

namespace {

// Points file lookups at the 640X960 folder so that "string.plist" resolves there. The search
// paths and the language override belong to the whole process, so each test hands both back, or
// later tests would read other files or another language.
class Strings : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::prepareFolders();
        // Read before the next line overwrites it, since TearDown can restore only what was kept
        // here.
        saved = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({"640X960"});
    }
    void TearDown() override {
        eng::setLanguageOverride("");
        eng::FileUtils::instance().setSearchPaths(saved);
    }
    std::vector<std::string> saved;
};

// Each language code is paired with the index its text must come from. For "fr" the result must
// equal help[2], for "ar" help[11]. "sv" expects element 0, the same as "en", so a language
// without a text of its own falls back to English.
TEST_F(Strings, PicksTheDeviceLanguagesElement) {
    eng::ValueMap strings = eng::readPlistDictionary("string.plist");
    // A reference into `strings`, which therefore has to stay alive and unchanged for the rest of
    // the test.
    const eng::ValueVector& help = strings.find("help")->asVector();
    const std::pair<const char*, size_t> cases[] = {{"fr", 2}, {"zh", 1}, {"ar", 11}, {"en", 0}, {"sv", 0}};
    for (const auto& [code, element] : cases) {
        eng::setLanguageOverride(code);
        EXPECT_EQ(Game::getStringFromRes("help"), help[element].asString()) << code;
    }
    // The table compares by position only and would still pass if every element held the same
    // text; this shows that the choice makes a visible difference.
    eng::setLanguageOverride("fr");
    EXPECT_NE(Game::getStringFromRes("help"), help[0].asString()) << "French differs from English";
}

// Lookups pick an element by language, up to index 11 for Arabic, so a shorter array would leave
// some language without its text. All twelve must also be non-empty, or a screen would show a
// blank.
TEST_F(Strings, EveryKeyTheGameReadsHasTwelveTexts) {
    std::vector<std::string> keys = {"help",   "help_title", "about_title", "teach0", "teach1",
                                     "icon-1", "icon0",      "icon1",       "icon2",  "icon3"};
    for (const char* code : editionCodes)
        keys.push_back(std::string("about_") + code);
    eng::ValueMap strings = eng::readPlistDictionary("string.plist");
    for (const std::string& key : keys) {
        // The null check is an ASSERT because the lines below go through the pointer.
        const eng::Value* entry = strings.find(key);
        ASSERT_NE(entry, nullptr) << key;
        ASSERT_EQ(entry->asVector().size(), 12u) << key;
        for (const eng::Value& text : entry->asVector())
            EXPECT_FALSE(text.asString().empty()) << key;
    }
}

TEST_F(Strings, AMissingKeyGivesEmptyTextAndALogLine) {
    // Cleared first, so the line found below must come from this lookup and not from an earlier
    // test.
    eng::clearLogLines();
    EXPECT_EQ(Game::getStringFromRes("no_such_key"), "");
    EXPECT_TRUE(eng::logContains("no_such_key"));
}

// Music is started before each test, because the paused checks mean something only when there is a
// track to pause. `audio` and `value` refer to the shared objects, so the tests see what the host
// calls change in them.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetToStandIn();
        audio.playBackgroundMusic("music/background.mp3", true);
    }
    void TearDown() override {
        // Set before enterForeground, which resumes the music only while sound is on; the other
        // way round, a test that muted the game would leave the track paused.
        value->soundOn = true;
        eng::host::enterForeground();
    }
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    GameValue* value = GameValue::shareGameValue();
};

TEST_F(Lifecycle, BackgroundAndForegroundPauseAndResumeTheMusicWhileSoundIsOn) {
    value->soundOn = true;
    eng::host::enterBackground();
    EXPECT_FALSE(eng::Director::instance().isAnimating());
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    eng::host::enterForeground();
    EXPECT_TRUE(eng::Director::instance().isAnimating());
    EXPECT_FALSE(audio.isBackgroundMusicPaused());
}

// The music is already paused when the game goes to the background, so coming back must not start
// it. The director still stops and restarts: animation does not depend on the sound setting.
TEST_F(Lifecycle, WithSoundOffTheMusicIsLeftAlone) {
    value->soundOn = false;
    audio.pauseBackgroundMusic();
    eng::host::enterBackground();
    EXPECT_FALSE(eng::Director::instance().isAnimating());
    eng::host::enterForeground();
    EXPECT_TRUE(eng::Director::instance().isAnimating());
    EXPECT_TRUE(audio.isBackgroundMusicPaused()) << "a muted game stays muted";
}

// 0 clears both sound flags and pauses the music. 1 sets the flags but leaves the track paused, so
// resuming has to come from elsewhere.
TEST_F(Lifecycle, TheHostsMusicSwitch) {
    HostRequests::onDoMusic(0);
    EXPECT_FALSE(value->soundOn);
    EXPECT_FALSE(value->effectOn);
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    HostRequests::onDoMusic(1);
    EXPECT_TRUE(value->soundOn);
    EXPECT_TRUE(value->effectOn);
    EXPECT_TRUE(audio.isBackgroundMusicPaused()) << "switching on does not resume";
    // A value of 2 also switches sound off, so the argument is not read as "anything but zero is
    // on".
    HostRequests::onDoMusic(2);
    EXPECT_FALSE(value->soundOn);
}

TEST(HostBridge, WithoutAJavaMachineCallsDoNothingAndSaySoOnce) {
    gametest::prepareFolders();
    eng::clearLogLines();
    GameJni* jni = GameJni::shareGameJni();
    // These calls return nothing to compare; coming back without a Java machine is itself part of
    // the check.
    jni->exitGame();
    jni->moreGame();
    jni->setUM();
    jni->installApk("/tmp/package.apk");
    int noVm = 0;
    for (const std::string& line : eng::logLines())
        noVm += line.find("no Java virtual machine") != std::string::npos;
    // Four calls may add one line at most. Zero passes too, as the single notice may have been
    // logged before the log was cleared.
    EXPECT_LE(noVm, 1);
    // The missing-method line, its Chinese words in GBK.
    EXPECT_TRUE(eng::logContains("JNI:testII\xBA\xAF\xCA\xFD\xB2\xBB\xB4\xE6\xD4\xDA"));
    EXPECT_FALSE(eng::logContains("method is exit"));
}

// Text crosses to the host as UTF-16: what UTF-8 the game holds and what the host receives.
TEST(HostBridge, TextConversionKeepsEveryCharacterAndReplacesWhatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // Each pair is converted both ways, so nothing may be lost in either direction. "zero_inside"
    // gives its length, 3, because a plain literal would end at the zero and test only "a".
    const Case valid[] = {
        {"ascii", "Money", u"Money"},
        {"zero_inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two_and_three_bytes", "\xC3\xA9\xE9\x87\x91", u"\u00E9\u91D1"},
        {"four_bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"last_code_point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : valid) {
        EXPECT_EQ(eng::JniHelper::utf8ToUtf16(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(eng::JniHelper::utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
    // A lead byte and the continuation bytes after it collapse into one U+FFFD, while FF and FE,
    // which can never start a character, get one each. A valid byte that cuts a sequence short
    // survives: E9 followed by "x" gives U+FFFD and then "x".
    const Case notUtf8[] = {
        {"stray_continuation", "a\x80z", u"a\uFFFDz"},    {"bad_lead", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"cut_off_at_end", "ab\xE9\x87", u"ab\uFFFD"},    {"cut_off_by_ascii", "\xE9x", u"\uFFFDx"},
        {"overlong_slash", "\xC0\xAF", u"\uFFFD"},        {"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"past_the_last", "\xF4\x90\x80\x80", u"\uFFFD"},
    };
    // Checked one way only, since the original bytes cannot be recovered from a replacement
    // character.
    for (const Case& c : notUtf8)
        EXPECT_EQ(eng::JniHelper::utf8ToUtf16(c.utf8), c.utf16) << c.name;
    // Half a surrogate pair from the host becomes one replacement character.
    EXPECT_EQ(eng::JniHelper::utf16ToUtf8(std::u16string{u'x', char16_t(0xD83D), u'y'}), "x\xEF\xBF\xBDy");
    // The same for a second half with no first half before it; EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(eng::JniHelper::utf16ToUtf8(std::u16string{char16_t(0xDE00)}), "\xEF\xBF\xBD");
}

// A key that was never set reads as empty text. The coin count is a number in the game, yet after
// a save the host gets it as the text "321" under "Money".
TEST(HostBridge, ValuesGoThroughTheSettingsStore) {
    gametest::prepareFolders();
    EXPECT_EQ(HostRequests::onGetValue("host_never_set"), "");
    HostRequests::onSetValue("host_key", "text with spaces");
    EXPECT_EQ(HostRequests::onGetValue("host_key"), "text with spaces");
    GameValue::shareGameValue()->money = 321;
    GameValue::shareGameValue()->saveGame();
    EXPECT_EQ(HostRequests::onGetValue("Money"), "321");
}

TEST(StateDumpFile, HoldsTheSceneTheScreenAndEveryValue) {
    gametest::resetToStandIn(); // a running scene, whatever the test before left
    GameValue* value = GameValue::shareGameValue();
    value->money = 555;
    value->openMagic[2] = true;
    // Joined with a plain +, so the folder name must already end in a separator, or the file would
    // land beside the folder.
    std::string path = gametest::makeTempDir() + "state.json";
    ASSERT_EQ(td_dump_state(path.c_str()), 1);
    std::ifstream in(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    // Parsing must succeed before fields are read, otherwise each check below would fail for the
    // same hidden reason.
    ASSERT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    EXPECT_EQ(root["curSceneId"].asInt(), Game::peekGame()->curSceneId);
    EXPECT_EQ(root["screen"].asString(), eng::Director::instance().getRunningScene()->getName());
    EXPECT_EQ(root["money"].asInt(), 555);
    EXPECT_TRUE(root["openMagic"][2].asBool());
    EXPECT_EQ(root["openMagic"].size(), 4u);
    // These are checked for presence only, so a dropped or renamed field fails here without fixing
    // its value.
    for (const char* field :
         {"curStage", "limitStage", "musicVolume", "soundOn", "effectVolume", "effectOn", "leaveBattle",
          "resolutionKind", "moneyChanged", "curMode", "logoList", "openAll", "tutorialShown", "usePng",
          "edition", "gameId", "titleImage", "url", "life"})
        EXPECT_TRUE(root.isMember(field)) << field;
    EXPECT_EQ(td_dump_state("/no/such/folder/state.json"), 0);
    // The values are shared by the whole process, so the flag is taken back for the tests that
    // follow.
    value->openMagic[2] = false;
}

} // namespace
