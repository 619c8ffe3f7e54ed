// HostRequests: each native's request carried out on the game's side.
#include "app/HostRequests.h"

#include "host/DesktopHost.h"

#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/settings_store.h"
#include "promo/MoreGame.h"
#include "state/GameValue.h"

// Carries out the host's requests by passing each to the part of the game that owns the matter:
// director, audio engine, settings store or promotion controller. No state is kept here; the sound
// switch changes the shared GameValue, which the application's background and foreground handlers
// read later.
void HostRequests::onGameOver() {
    eng::Director::instance().end();
}

void HostRequests::onDoMusic(int on) {
    GameValue* value = GameValue::shareGameValue();
    value->soundOn = on == 1;
    // Both flags change in memory only; this call writes nothing to the settings store.
    value->effectOn = on == 1;
    if (!value->soundOn)
        eng::AudioEngine::instance().pauseBackgroundMusic();
}

void HostRequests::onRequestUrl() {
    MoreGame::shareMoreGame()->requestUrl();
}

std::string HostRequests::onGetValue(const std::string& key) {
    return eng::SettingsStore::instance().getStringForKey(key, "");
}

void HostRequests::onSetValue(const std::string& key, const std::string& value) {
    eng::SettingsStore::instance().setStringForKey(key, value);
}

void HostRequests::onDesktopHost() {
    DesktopHost::install();
}

void HostRequests::onPromotionServer(const std::string& url) {
    MoreGame::setServerUrl(url);
}
