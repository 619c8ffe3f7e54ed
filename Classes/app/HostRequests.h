// What the host's natives ask of the game: end it, switch the sound, fetch the promotion settings, read and
// write stored values. The jni/ natives forward here; the calls the other way, into the host, are GameJni's.
#pragma once

#include <string>

class HostRequests {
public:
    // Ends the application.
    static void onGameOver();
    // 1 switches the sound on, anything else off; off pauses the music, on leaves it paused until the
    // next return to the foreground or the sound settings.
    static void onDoMusic(int on);
    // Asks the promotion controller for the promotion settings.
    static void onRequestUrl();
    // The settings store's text under `key`, "" when none.
    static std::string onGetValue(const std::string& key);
    static void onSetValue(const std::string& key, const std::string& value);
    // A host without a Java machine (the desktop) starts the game: the game's calls into the host go to
    // the desktop stand-in.
    static void onDesktopHost();
    // The desktop host's --promo-url: the promotion server to use instead of the options file's.
    static void onPromotionServer(const std::string& url);
};
