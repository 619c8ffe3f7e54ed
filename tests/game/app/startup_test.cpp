// Start-up through the renderer entry: one Game::init whatever the calls, the order's visible results,
// and a second renderer initialisation that only brings the graphics back.
#include <gtest/gtest.h>

#include <jni.h>

#include "core/Game.h"
#include "engine/application.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/notification_center.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

extern "C" JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeInit(JNIEnv*, jobject, jint,
                                                                                  jint);

namespace {

class ForegroundListener : public eng::Ref {
public:
    ForegroundListener() = default;
    ~ForegroundListener() override { eng::NotificationCenter::instance().removeAllObservers(this); }
    void heard(eng::Ref*) { ++count; }
    int count = 0;
};

TEST(StartUp, RunsInitOnceAndShowsTheStartScene) {
    gametest::startGame();
    EXPECT_EQ(gametest::startSceneBuilds(), 1);
    // The start scene is built inside init: asking for the game there gives the same instance.
    EXPECT_EQ(gametest::gameSeenDuringStart(), Game::peekGame());
    EXPECT_EQ(Game::shareGame(), Game::peekGame());
    EXPECT_EQ(gametest::startSceneBuilds(), 1);

    EXPECT_EQ(pDirector, &eng::Director::instance());
    EXPECT_NE(eng::Director::instance().getView(), nullptr);
    EXPECT_EQ(eng::FileUtils::instance().getSearchPaths(), (std::vector<std::string>{"640X960", "640X960"}));
    const GameValue& value = gametest::valuesAfterStart();
    EXPECT_EQ(value.edition, kLogoEdition) << "the build's options name the logo edition";
    EXPECT_EQ(value.logoList, "logo.png");
    EXPECT_TRUE(value.soundOn);
    EXPECT_EQ(value.resolutionKind, 0);
    // As the start left the sound engine (the test may run after one that ended it).
    const gametest::AudioAfterStart& audio = gametest::audioAfterStart();
    EXPECT_EQ(audio.music, "music/background.mp3");
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(audio.effectsVolume, 0.5f);
    for (const char* effect : {"music/baozha.mp3", "music/dead.mp3", "music/jian.mp3", "music/shandian.mp3"})
        EXPECT_EQ(audio.preloadedEffects.count(eng::FileUtils::instance().fullPathForFilename(effect)), 1u)
            << effect;
}

TEST(StartUp, ASecondRendererInitialisationOnlyReloadsGraphics) {
    gametest::startGame();
    eng::Application* app = eng::Application::instance();
    ASSERT_NE(app, nullptr);
    int builds = gametest::startSceneBuilds();
    int sceneId = Game::peekGame()->curSceneId;

    auto* listener = new ForegroundListener();
    eng::NotificationCenter::instance().addObserver(listener, eng::handler(&ForegroundListener::heard),
                                                    "event_come_to_foreground");
    Java_com_kemo_cppbridge_GameRenderer_nativeInit(nullptr, nullptr, 960, 640);
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(eng::Application::instance(), app) << "no second application object";
    EXPECT_EQ(gametest::startSceneBuilds(), builds) << "no second start";
    EXPECT_EQ(Game::peekGame()->curSceneId, sceneId);
    listener->release();
}

} // namespace
