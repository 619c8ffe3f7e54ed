// DesktopHost: the browser is started without a shell (the address is one argument, never parsed as a
// command), and only for web addresses, so an options file cannot make it open local files or programs.
#include "host/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/director.h"
#include "engine/log.h"

extern char** environ;

namespace {
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
} // namespace

void DesktopHost::install() {
    static DesktopHost host;
    GameJni::setStandIn(&host);
}

void DesktopHost::exitGame() {
    eng::log("host: exit requested");
    eng::Director::instance().end();
}

void DesktopHost::moreGame(const std::string& url) {
    if (!isWebAddress(url)) {
        eng::log("host: more games: \"%s\" is not a web address", eng::printable(url).c_str());
        return;
    }
    if (!hasDisplay()) {
        eng::log("host: more games at %s (no display to open it on)", eng::printable(url).c_str());
        return;
    }
    std::string program = "xdg-open", address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        eng::log("host: more games: xdg-open could not be started for %s", eng::printable(url).c_str());
        return;
    }
    eng::log("host: more games opened %s", eng::printable(url).c_str());
    // Reaped on the side so the game loop never waits for the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

void DesktopHost::installApk(const std::string& path) {
    eng::log("host: install requested for %s", eng::printable(path, 4096).c_str());
}
