// The desktop host's stand-in for the phone host's bridge class: there is no Java machine on the desktop,
// so the main menu's exit and more-games buttons would do nothing. Exit ends the program; more games
// opens the page in the desktop's browser when a display is there and logs it otherwise; an install
// request is logged.
#pragma once

#include <string>

#include "host/GameJni.h"

class DesktopHost : public HostStandIn {
public:
    // Makes the desktop stand-in take the host calls (the desktop host's start-up calls it).
    static void install();

    void exitGame() override;
    void moreGame(const std::string& url) override;
    void installApk(const std::string& path) override;
};
