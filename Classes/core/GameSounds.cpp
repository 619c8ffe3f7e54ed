// GameSounds: effects through the audio engine, the music chosen by scene, the click through the menu
// items' activation listener.
#include "core/GameSounds.h"

#include "core/SceneIds.h"
#include "engine/audio_engine.h"
#include "engine/menu_item.h"
#include "state/GameValue.h"

namespace GameSounds {

void play(const char* file) {
    if (GameValue::shareGameValue()->soundOn)
        eng::AudioEngine::instance().playEffect(file);
}

void playOutcome(const char* file) {
    // The music stops even with the sound off; the setting decides just whether the outcome's
    // effect plays.
    eng::AudioEngine::instance().stopBackgroundMusic();
    play(file);
}

// The mode matters in the battle alone, and its range is checked before it indexes the three
// themes.
const char* musicForScene(int sceneId, int mode) {
    if (sceneId == SceneId::Battle && mode >= 0 && mode < 3)
        return kBattleMusic[mode];
    return kMenuMusic;
}

void playMusicForScene(int sceneId) {
    GameValue* value = GameValue::shareGameValue();
    const char* tune = musicForScene(sceneId, value->curMode);
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Leaves a tune shared by two screens running instead of starting it over.
    if (audio.getCurrentMusic() == tune)
        return;
    // Started first and then paused, so the right tune is already in place to be resumed.
    if (audio.playBackgroundMusic(tune, true) && !value->soundOn)
        audio.pauseBackgroundMusic();
}

void clickOnEveryButton() {
    // play() reads soundOn at each click, so the listener follows later changes of the setting.
    eng::MenuItem::setActivationListener([](eng::MenuItem&) { play(kButton); });
}

} // namespace GameSounds
