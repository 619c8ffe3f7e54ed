// The desktop's stand-in for the phone host: exit ends the program, more games opens only web addresses
// and only with a display, an install request is logged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/director.h"
#include "engine/log.h"
#include "game/game_test_support.h"
#include "host/DesktopHost.h"

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetToStandIn();
        eng::clearLogLines();
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override { gametest::resetToStandIn(); }
    DesktopHost host;
};

TEST_F(DesktopHostTest, MoreGamesOpensOnlyWebAddressesAndOnlyWithADisplay) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https://example.org/more", "no display to open it on"},
        {"file:///etc/passwd", "is not a web address"},
        {"--help", "is not a web address"},
        {"", "is not a web address"},
        // The address comes from the promotion's list: it is quoted escaped, never raw.
        {"https://example.org/\n\x1b[2Jforged line", "https://example.org/\\n\\x1b[2Jforged line"},
    };
    for (const Case& c : cases) {
        eng::clearLogLines();
        host.moreGame(c.url);
        EXPECT_TRUE(eng::logContains(c.logged)) << c.url;
        EXPECT_FALSE(eng::logContains("\n") || eng::logContains("\x1b")) << c.url;
    }
}

TEST_F(DesktopHostTest, InstallIsLoggedAndExitEndsTheProgram) {
    host.installApk("/tmp/game.apk");
    EXPECT_TRUE(eng::logContains("install requested for /tmp/game.apk"));
    EXPECT_FALSE(eng::Director::instance().hasEnded());
    host.exitGame();
    EXPECT_TRUE(eng::Director::instance().hasEnded());
}

} // namespace
