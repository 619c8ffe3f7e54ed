// Calls from the game into the host application: static methods of the host's bridge class, reached
// through the engine's host-call facility. A host without a method simply does not get the call.
#pragma once

#include <string>

#include "engine/ref.h"

class GameJni : public eng::Ref {
public:
    static GameJni* shareGameJni();
    void initValue();

    // The host decides whether and how to quit.
    void exitGame();
    // Opens the host's more-games page at GameValue's url.
    void moreGame();
    // Hands a downloaded installation package to the host.
    void installApk(const char* path);
    // The promotion settings of this game were stored.
    void setUM();

    // What the host's natives ask of the game.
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
};

// The host's bridge class.
constexpr const char* kHostClass = "com/kemo/cppbridge/cppbridge";
