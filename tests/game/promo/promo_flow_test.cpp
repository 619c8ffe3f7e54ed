// The whole promotion as a new player meets it, through the dispatcher and real touches: the settings
// arrive, the next screen has the button, a tap brings the icon package and the list, a cell and the
// download button fetch a package for the host, and the gift page pays once.
#include <json/value.h>

#include <algorithm>
#include <atomic>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "core/StateDump.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/table_view.h"
#include "game/game_test_support.h"
#include "game/promo/promo_test_support.h"
#include "promo/MoreGame.h"
#include "promo/TuiJianLayer.h"
#include "state/GameValue.h"

namespace {

using promotest::PromoTest;

// The handler names of the buttons the state dump lists now.
std::vector<std::string> dumpedButtons() {
    std::vector<std::string> names;
    const Json::Value dump = StateDump::collect();
    for (const Json::Value& b : dump["buttons"])
        names.push_back(b["handler"].asString());
    return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string plistFor(const std::string& base, size_t packageSize) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>tips_download</key><string>Downloading...</string><key>tips_faild</key><string>Failed</string>
<key>count</key><integer>2</integer>
<key>game0</key><dict><key>name</key><string>Us</string><key>gameid</key><integer>1</integer></dict>
<key>game1</key><dict><key>name</key><string>Other</string><key>gameid</key><integer>3</integer>
<key>size</key><string>)" +
           std::to_string(packageSize) + R"(</string><key>introl</key><string>A game from the server</string>
<key>url</key><string>)" +
           base + R"(/other.apk</string><key>apkname</key><string>other.apk</string></dict>
</dict></plist>)";
}

eng::Vec2 centreOf(eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

void tapNode(eng::Node* node) {
    const eng::Vec2 p = centreOf(node);
    gametest::tap(p.x, p.y);
}

class PromotionFlow : public PromoTest {};

TEST_F(PromotionFlow, FromTheSettingsToADownloadAndTheDailyGift) {
    test_net::LocalServer server;
    const std::string package(40000, 'k');
    std::atomic<int> packageFetches{0};
    server.server.Get("/moreGameSet.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"gameid1": {"ol_showMore": true, "channel": "flow"}})", "application/json");
    });
    server.server.Get("/version", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("flow-1", "text/plain");
    });
    const std::string zip =
        promotest::makeZip({{"moregame.plist", plistFor(server.url(""), package.size())}});
    server.server.Get("/moregame.zip", [zip](const httplib::Request&, httplib::Response& res) {
        res.set_content(zip, "application/zip");
    });
    // A copy of its own, as the package download's tests serve: nothing the test frees is read on the
    // server's threads.
    server.server.Get("/other.apk",
                      [&packageFetches, package](const httplib::Request&, httplib::Response& res) {
                          ++packageFetches;
                          res.set_content(package, "application/octet-stream");
                      });
    server.start();
    MoreGame::setServerUrl(server.url(""));

    // A new player: no button yet; the settings arrive.
    EXPECT_FALSE(more->showMore);
    more->requestUrl();
    ASSERT_TRUE(pumpUntil([&] { return more->settingsLoaded; }));
    EXPECT_EQ(eng::SettingsStore::instance().getStringForKey("channel"), "flow");

    // The next screen the dispatcher builds has the button.
    gametest::FakeScreen help(SceneId::Help);
    Game::shareGame()->runWithSceneId(SceneId::Help, SceneSwitch::Replace);
    gametest::runSeconds(1.2f);
    eng::Scene* running = eng::Director::instance().getRunningScene();
    ASSERT_NE(running, nullptr);
    auto* menu = dynamic_cast<eng::Menu*>(running->getChildByTag(2045));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(has(dumpedButtons(), "PressMore"));
    tapNode(menu->getChildren().at(0));

    // The screen opens at once; the package's list replaces the shipped one when it arrives, this game
    // left out.
    EXPECT_EQ(openScreens(), 1);
    ASSERT_TRUE(pumpUntil([&] { return eng::logContains("download ok"); }));
    auto* screen = static_cast<TuiJianLayer*>(openScreen());
    // The dump lists the screen's buttons while it is open: its tabs, its close button, the download.
    const std::vector<std::string> open = dumpedButtons();
    EXPECT_TRUE(has(open, "pressBut") && has(open, "pressBack") && has(open, "pressLing"));
    ASSERT_EQ(more->gameList.size(), 1u);
    EXPECT_EQ(more->gameList.at(0)->name, "Other");

    // Choose it and download it.
    auto* table =
        dynamic_cast<eng::TableView*>(screen->main->getChildByTag(0)->getChildByTag(0)->getChildren().at(0));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    tapNode(table->cellAtIndex(0));
    pumpFrames(1);
    EXPECT_TRUE(eng::logContains("cell touched at index: 0"));
    eng::Node* downloadMenu = screen->main->getChildByTag(0)->getChildByTag(2);
    tapNode(downloadMenu->getChildren().at(0));
    // The button comes back with the result (a local download may end within the frame).
    ASSERT_TRUE(pumpUntil([&] { return eng::logContains("install apk") && downloadMenu->isVisible(); }));
    EXPECT_EQ(packageFetches.load(), 1);
    EXPECT_TRUE(eng::logContains("install apk"));
    // The host call (no Java machine in this process, so it says the method is missing).
    EXPECT_TRUE(eng::logContains("JNI:testII"));

    // The gift page pays 100 once and saves.
    GameValue* value = GameValue::shareGameValue();
    const int before = value->money;
    auto* tabs = dynamic_cast<eng::Menu*>(screen->main->getChildren().at(2));
    ASSERT_NE(tabs, nullptr);
    tapNode(tabs->getChildByTag(1));
    pumpFrames(1);
    eng::Node* claimMenu = screen->main->getChildByTag(1)->getChildByTag(2);
    ASSERT_TRUE(claimMenu->isVisible());
    tapNode(claimMenu->getChildren().at(0));
    pumpFrames(1);
    EXPECT_EQ(value->money, before + 100);
    EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("Money"), before + 100);
    EXPECT_FALSE(claimMenu->isVisible());

    // The close button: the screen goes and the button works again.
    tapNode(tabs->getChildByTag(2));
    pumpFrames(2);
    EXPECT_EQ(openScreens(), 0);
    EXPECT_FALSE(more->busy);
    EXPECT_FALSE(has(dumpedButtons(), "pressLing"));
}

} // namespace
