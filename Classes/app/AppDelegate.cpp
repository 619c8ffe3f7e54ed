// AppDelegate: launch wires the battle's fast-forward to the frames and starts the game; background and
// foreground stop and restart the frames and the music (only while the sound is on, so a muted game stays
// muted).
#include "app/AppDelegate.h"

#include "battle/BattleSnapshot.h"
#include "battle/GameLayer.h"
#include "core/Game.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "state/GameValue.h"

AppDelegate::~AppDelegate() {
    eng::AudioEngine::instance().end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    GameLayer::installSpeedControl();
    battlesnapshot::install();
    Game::shareGame();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    // The phone may end the game now without a word: the battle in progress is kept as it stands.
    if (const GameLayer* battle = GameLayer::current())
        battlesnapshot::write(*battle, "the background");
    if (GameValue::shareGameValue()->soundOn)
        eng::AudioEngine::instance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    if (GameValue::shareGameValue()->soundOn)
        eng::AudioEngine::instance().resumeBackgroundMusic();
}
