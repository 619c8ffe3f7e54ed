// Calls from the game into the host application: static methods of the host's bridge class, reached
// through the engine's host-call facility. A host without a method simply does not get the call.
#pragma once

#include <string>

#include "engine/ref.h"

// Takes the host's calls where no Java machine runs the game: the desktop host sets one at start-up (tests
// set their own). A phone host never sets one, so it keeps the real calls.
class HostStandIn {
public:
    virtual ~HostStandIn() = default;
    virtual void exitGame() = 0;
    virtual void moreGame(const std::string& url) = 0;
    virtual void installApk(const std::string& path) = 0;
    // The promotion settings were stored (a host may read them through its value native).
    virtual void setUM() {}
};

class GameJni : public eng::Ref {
public:
    // Null removes it; the caller keeps the stand-in alive while it is set.
    static void setStandIn(HostStandIn* standIn);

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
