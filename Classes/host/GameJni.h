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
};

// The host's bridge class.
constexpr const char* kHostClass = "com/kemo/cppbridge/cppbridge";
