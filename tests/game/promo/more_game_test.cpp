// The promotion controller against a real HTTP server on 127.0.0.1: the settings fetched and stored (or
// not, for every kind of failure), the more-games button following "ol_showMore", the button press that
// brings the icon package up to date and always ends in the recommendation screen, and the daily key.
#include <atomic>
#include <filesystem>
#include <fstream>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "game/game_test_support.h"
#include "game/promo/promo_test_support.h"
#include "host/GameJni.h"
#include "promo/GameInfo.h"
#include "promo/MoreGame.h"
#include "promo/PromoSettings.h"
#include "promo/TuiJianLayer.h"

namespace fs = std::filesystem;

namespace {

using promotest::PromoTest;

class MoreGameSettings : public PromoTest {
protected:
    void serve(int status, const std::string& body) {
        server.server.Get("/moreGameSet.json",
                          [this, status, body](const httplib::Request&, httplib::Response& res) {
                              ++requests;
                              res.status = status;
                              res.set_content(body, "application/json");
                          });
        server.start();
        MoreGame::setServerUrl(server.url(""));
    }
    // Requests the document and runs frames until it was answered and, if received, stored.
    bool fetch() {
        more->requestUrl();
        return pumpUntil([&] { return eng::logContains("GET test1 completed") && !more->settingsPending(); });
    }
    std::string stored(const std::string& key) {
        return eng::SettingsStore::instance().getStringForKey(key, "<none>");
    }

    test_net::LocalServer server;
    std::atomic<int> requests{0};
};

TEST_F(MoreGameSettings, ADocumentIsStoredInItsOrderAndCountsAsLoaded) {
    serve(200, R"({"gameid1": {"zKey": 5, "ol_showMore": true, "aKey": "hello", "mKey": false},
                   "gameid2": {"other": 1}})");
    ASSERT_TRUE(fetch());
    EXPECT_TRUE(more->settingsLoaded);
    EXPECT_EQ(stored("zKey"), "5");
    EXPECT_EQ(stored("ol_showMore"), "true");
    EXPECT_EQ(stored("aKey"), "hello");
    EXPECT_EQ(stored("mKey"), "false");
    EXPECT_EQ(stored("other"), "<none>");
    EXPECT_TRUE(more->showMore);
    // One log line per stored member, in the document's order.
    std::vector<std::string> keys;
    for (const std::string& line : eng::logLines())
        if (line.rfind("key:", 0) == 0)
            keys.push_back(line);
    EXPECT_EQ(keys, (std::vector<std::string>{"key:zKey,value:5", "key:ol_showMore,value:true",
                                              "key:aKey,value:hello", "key:mKey,value:false"}));
    EXPECT_TRUE(eng::logContains("response code: 200  ,statusString:HTTP Status Code: 200, tag = GET test1"));

    // Once loaded, a run asks no more.
    more->requestUrl();
    pumpFrames(5);
    EXPECT_EQ(requests.load(), 1);
}

TEST_F(MoreGameSettings, FailedRequestsStoreNothingAndMayBeTriedAgain) {
    for (int status : {404, 500}) {
        test_net::LocalServer failing;
        failing.server.Get("/moreGameSet.json", [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(R"({"gameid1": {"ol_showMore": true}})", "application/json");
        });
        failing.start();
        MoreGame::setServerUrl(failing.url(""));
        eng::clearLogLines();
        more->requestUrl();
        ASSERT_TRUE(pumpUntil([&] { return eng::logContains("GET test1 completed"); })) << status;
        EXPECT_TRUE(eng::logContains("response failed")) << status;
        EXPECT_TRUE(eng::logContains("error buffer: ")) << status;
        EXPECT_FALSE(more->settingsLoaded) << status;
        EXPECT_EQ(stored("ol_showMore"), "<none>") << status;
        EXPECT_FALSE(more->showMore) << status;
    }
}

TEST_F(MoreGameSettings, ABodyThatIsNotJsonReadsAsEmpty) {
    serve(200, "<html>maintenance</html>");
    ASSERT_TRUE(fetch());
    EXPECT_TRUE(eng::logContains("Read GridData Error~!!!!!!!!!"));
    EXPECT_TRUE(more->settingsLoaded);
}

TEST_F(MoreGameSettings, ADocumentWithoutThisGameLoadsAndStoresNothing) {
    serve(200, R"({"gameid2": {"ol_showMore": true, "x": 1}})");
    ASSERT_TRUE(fetch());
    EXPECT_TRUE(more->settingsLoaded);
    EXPECT_EQ(stored("ol_showMore"), "<none>");
    EXPECT_EQ(stored("x"), "<none>");
}

// Records the host's setUM calls while alive.
class SetUMRecorder : public HostStandIn {
public:
    SetUMRecorder() { GameJni::setStandIn(this); }
    ~SetUMRecorder() override { GameJni::setStandIn(nullptr); }
    void exitGame() override {}
    void moreGame(const std::string&) override {}
    void installApk(const std::string&) override {}
    void setUM() override { ++calls; }
    int calls = 0;
};

TEST_F(MoreGameSettings, TheHostHearsOfStoredSettingsAndOnlyThen) {
    SetUMRecorder host;
    test_net::LocalServer failing;
    failing.server.Get("/moreGameSet.json",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    failing.start();
    MoreGame::setServerUrl(failing.url(""));
    ASSERT_TRUE(fetch());
    EXPECT_EQ(host.calls, 0);

    eng::clearLogLines();
    serve(200, R"({"gameid1": {"channel": "um"}})");
    ASSERT_TRUE(fetch());
    EXPECT_EQ(stored("channel"), "um");
    EXPECT_EQ(host.calls, 1);
}

TEST_F(MoreGameSettings, ADocumentPastTheCapIsNotReadAtAll) {
    // Valid JSON, but larger than any settings document: the transfer stops at the cap.
    std::string body =
        R"({"gameid1": {"ol_showMore": true, "pad": ")" + std::string((1 << 20) + 10, 'p') + R"("}})";
    serve(200, body);
    ASSERT_TRUE(fetch());
    EXPECT_TRUE(eng::logContains("response failed"));
    EXPECT_FALSE(more->settingsLoaded);
    EXPECT_EQ(stored("ol_showMore"), "<none>");
    EXPECT_EQ(stored("pad"), "<none>");
}

TEST_F(MoreGameSettings, AHostileDocumentStoresABoundedSetOfBoundedKeys) {
    const std::string longKey(promo::kMaxNewKeyBytes + 1, 'L');
    const std::string heldKey(200, 'H'); // a long key the store already holds keeps working
    eng::SettingsStore::instance().setStringForKey(heldKey, "old");
    std::string body = R"({"gameid1": {")" + longKey + R"(": 1, ")" + heldKey + R"(": "new")";
    for (int i = 0; i < 300; ++i)
        body += ", \"m" + std::to_string(i) + "\": " + std::to_string(i);
    body += "}}";
    serve(200, body);
    ASSERT_TRUE(fetch());
    EXPECT_TRUE(more->settingsLoaded);
    EXPECT_EQ(stored(longKey), "<none>");
    EXPECT_TRUE(eng::logContains("is longer than 64 bytes; not stored"));
    EXPECT_EQ(stored(heldKey), "new");
    // The first 256 members are read (two of them the keys above), the rest are not.
    EXPECT_EQ(stored("m253"), "253");
    EXPECT_EQ(stored("m254"), "<none>");
    EXPECT_EQ(stored("m299"), "<none>");
    EXPECT_TRUE(eng::logContains("has 302 members for this game; only the first 256 are read"));
    eng::SettingsStore::instance().removeKey(heldKey);
    for (int i = 0; i < 300; ++i)
        eng::SettingsStore::instance().removeKey("m" + std::to_string(i));
}

TEST_F(MoreGameSettings, OutsideTextCannotForgeALogLine) {
    serve(200,
          R"({"gameid1": {"note": "ok\nkey:Money,value:999999", "esc\u001b[2Jkey": "\u001b]0;title\u0007",
                   "c1": "\u009b31m", "slash": "a\\nb"}})");
    ASSERT_TRUE(fetch());
    // Stored as sent.
    EXPECT_EQ(stored("note"), "ok\nkey:Money,value:999999");
    for (const std::string& line : eng::logLines()) {
        EXPECT_NE(line.rfind("key:Money", 0), 0u) << line;
        EXPECT_EQ(line.find_first_of("\n\x1b\x07"), std::string::npos) << line;
        EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
    }
    EXPECT_TRUE(eng::logContains("key:note,value:ok\\nkey:Money,value:999999"));
    EXPECT_TRUE(eng::logContains("key:esc\\x1b[2Jkey,value:\\x1b]0;title\\x07"));
    EXPECT_TRUE(eng::logContains("key:c1,value:\\u009b31m"));
    // A backslash in the text is doubled, so an escape in the log always means a control character.
    EXPECT_TRUE(eng::logContains("key:slash,value:a\\\\nb"));
    for (const char* key : {"note", "esc\x1b[2Jkey", "c1", "slash"})
        eng::SettingsStore::instance().removeKey(key);
}

TEST_F(MoreGameSettings, NoServerMeansNoRequest) {
    more->requestUrl();
    pumpFrames(3);
    EXPECT_TRUE(eng::logContains("no promotion server set"));
    EXPECT_FALSE(eng::logContains("GET test1 completed"));
}

// The button of a scene built now, or null.
eng::MenuItem* buttonOf(eng::Scene* scene) {
    auto* menu = dynamic_cast<eng::Menu*>(scene->getChildByTag(2045));
    if (!menu || menu->getChildrenCount() != 1)
        return nullptr;
    return dynamic_cast<eng::MenuItem*>(menu->getChildren().at(0));
}

TEST_F(MoreGameSettings, TheButtonFollowsOlShowMoreInScenesBuiltAfterwards) {
    // Shown for true; hidden by the boolean false and the text "false" alike.
    serve(200, R"({"gameid1": {"ol_showMore": true}})");
    ASSERT_TRUE(fetch());
    eng::RefPtr<eng::Scene> shown(gametest::makeStandInScene());
    more->addMoreBut(shown.get());
    eng::MenuItem* item = buttonOf(shown.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getHandlerName(), "PressMore");
    // At the middle of the left edge.
    EXPECT_FLOAT_EQ(item->getPosition().x, item->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(item->getPosition().y, eng::Director::instance().getWinSize().height / 2);

    for (const char* hiding : {"false", "\"false\""}) {
        test_net::LocalServer next;
        const std::string body = std::string(R"({"gameid1": {"ol_showMore": )") + hiding + "}}";
        next.server.Get("/moreGameSet.json", [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
        next.start();
        MoreGame::setServerUrl(next.url(""));
        more->settingsLoaded = false;
        eng::clearLogLines();
        more->requestUrl();
        ASSERT_TRUE(pumpUntil([&] { return more->settingsLoaded; })) << hiding;
        EXPECT_EQ(stored("ol_showMore"), "false") << hiding;
        eng::Scene* hidden = gametest::makeStandInScene();
        more->addMoreBut(hidden);
        EXPECT_EQ(hidden->getChildByTag(2045), nullptr) << hiding;
        // The scene built before keeps its button.
        EXPECT_NE(buttonOf(shown.get()), nullptr) << hiding;
    }
    // Any other text shows it.
    eng::SettingsStore::instance().setStringForKey("ol_showMore", "False");
    more->reInitValue();
    EXPECT_TRUE(more->showMore);
}

class MoreGameButton : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        eng::SettingsStore::instance().setStringForKey("ol_showMore", "true");
        more->reInitValue();
        more->addMoreBut(scene);
        pumpFrames(1);
    }
    void press() {
        auto* menu = dynamic_cast<eng::Menu*>(scene->getChildByTag(2045));
        ASSERT_NE(menu, nullptr);
        dynamic_cast<eng::MenuItem*>(menu->getChildren().at(0))->activate();
    }
    void servePackage(const std::string& version, const std::string& zip) {
        server.server.Get("/version", [this, version](const httplib::Request&, httplib::Response& res) {
            ++versionRequests;
            res.set_content(version, "text/plain");
        });
        server.server.Get("/moregame.zip", [zip](const httplib::Request&, httplib::Response& res) {
            res.set_content(zip, "application/zip");
        });
        server.start();
        MoreGame::setServerUrl(server.url(""));
    }

    test_net::LocalServer server;
    std::atomic<int> versionRequests{0};
};

TEST_F(MoreGameButton, APressUpdatesTheIconPackageAndOpensTheScreen) {
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>tips_download</key><string>go</string><key>tips_faild</key><string>no</string>
<key>count</key><integer>1</integer><key>game0</key><dict><key>name</key><string>Packaged</string>
<key>gameid</key><integer>9</integer><key>size</key><string>1</string><key>introl</key><string>From the package</string>
<key>url</key><string>http://127.0.0.1/x.apk</string><key>apkname</key><string>x.apk</string></dict></dict></plist>)";
    servePackage("v1", promotest::makeZip({{"moregame.plist", plist}}));
    press();
    // The screen opens at once with the list there is (the shipped one, unless the local server was quick
    // enough); the package's list replaces it when it is in.
    EXPECT_EQ(openScreens(), 1);
    ASSERT_TRUE(pumpUntil([&] { return eng::logContains("download ok"); }));
    EXPECT_TRUE(eng::logContains("downloading 100%"));
    EXPECT_TRUE(eng::logContains("the new icon package's list is shown"));
    EXPECT_TRUE(more->busy);
    // The package folder is searched first, so its list is the one shown.
    const std::string folder = more->packagePath() + "/";
    ASSERT_FALSE(eng::FileUtils::instance().getSearchPaths().empty());
    EXPECT_EQ(eng::FileUtils::instance().getSearchPaths().front(), folder);
    EXPECT_TRUE(fs::exists(folder + "moregame.plist"));
    ASSERT_EQ(more->gameList.size(), 1u);
    EXPECT_EQ(more->gameList.at(0)->name, "Packaged");

    // Presses while the screen is open are ignored.
    const size_t paths = eng::FileUtils::instance().getSearchPaths().size();
    press();
    pumpFrames(10);
    EXPECT_EQ(openScreens(), 1);
    EXPECT_EQ(versionRequests.load(), 1);

    // Closing it frees the button; the next opening asks again, finds no new version and still opens.
    static_cast<TuiJianLayer*>(openScreen())->pressBack(nullptr);
    pumpFrames(2);
    EXPECT_EQ(openScreens(), 0);
    EXPECT_FALSE(more->busy);
    eng::clearLogLines();
    press();
    EXPECT_EQ(openScreens(), 1);
    ASSERT_TRUE(pumpUntil([&] { return eng::logContains("no new version"); }));
    // Opened with the installed package's list.
    ASSERT_EQ(more->gameList.size(), 1u);
    EXPECT_EQ(more->gameList.at(0)->name, "Packaged");
    // The folder stays in the search paths once.
    EXPECT_EQ(eng::FileUtils::instance().getSearchPaths().size(), paths);
}

TEST_F(MoreGameButton, TwoQuickPressesOpenOneScreen) {
    servePackage("v1", promotest::makeZip({{"moreGame/gameIcon9.png", "not really a picture"}}));
    press();
    press();
    ASSERT_TRUE(pumpUntil([&] { return openScreens() == 1; }));
    // The version request goes out from a worker thread: wait for it to arrive, then see no second one.
    ASSERT_TRUE(pumpUntil([&] { return versionRequests.load() >= 1; }));
    pumpFrames(10);
    EXPECT_EQ(openScreens(), 1);
    EXPECT_EQ(versionRequests.load(), 1);
}

TEST_F(MoreGameButton, UpdaterFailuresAreLoggedAndStillOpenTheScreen) {
    struct Case {
        const char* name;
        std::string version;
        std::string zip;
        const char* logLine;
    };
    const Case cases[] = {
        {"not a zip", "v2", "this is no zip", "uncompress error"},
        {"an entry leaving the folder", "v3", promotest::makeZip({{"../../escaped.txt", "gotcha"}}),
         "uncompress error"},
    };
    for (const Case& c : cases) {
        test_net::LocalServer each;
        const std::string version = c.version, zip = c.zip;
        each.server.Get("/version", [version](const httplib::Request&, httplib::Response& res) {
            res.set_content(version, "text/plain");
        });
        each.server.Get("/moregame.zip", [zip](const httplib::Request&, httplib::Response& res) {
            res.set_content(zip, "application/zip");
        });
        each.start();
        MoreGame::setServerUrl(each.url(""));
        eng::clearLogLines();
        press();
        EXPECT_EQ(openScreens(), 1) << c.name;
        ASSERT_TRUE(pumpUntil([&] { return eng::logContains(c.logLine); })) << c.name;
        static_cast<TuiJianLayer*>(openScreen())->pressBack(nullptr);
        pumpFrames(2);
    }
    EXPECT_FALSE(fs::exists(eng::FileUtils::instance().getWritablePath() + "escaped.txt"));
    EXPECT_FALSE(fs::exists(more->storagePath + "/escaped.txt"));

    // A server that is not there: a network error after the connection time-out at most.
    test_net::RefusingPort refusing;
    MoreGame::setServerUrl(refusing.url(""));
    eng::clearLogLines();
    press();
    EXPECT_EQ(openScreens(), 1);
    ASSERT_TRUE(pumpUntil([&] { return eng::logContains("network error"); }, 8));
}

TEST_F(MoreGameButton, AServerThatNeverAnswersTheVersionLeavesNoWait) {
    // Accepts the request, then says nothing until the test ends.
    server.server.Get("/version", [this](const httplib::Request&, httplib::Response& res) {
        server.sleepUnlessStopping(60000);
        res.set_content("late", "text/plain");
    });
    server.start();
    MoreGame::setServerUrl(server.url(""));
    press();
    // The screen is there on the press's own frame, and the player can close it.
    EXPECT_EQ(openScreens(), 1);
    static_cast<TuiJianLayer*>(openScreen())->pressBack(nullptr);
    pumpFrames(2);
    EXPECT_EQ(openScreens(), 0);
    EXPECT_FALSE(more->busy);
    // The version request gives up after its own short time-out, not the package's two minutes: the wait
    // leaves a slow machine room to start the request, and still ends long before those two minutes.
    ASSERT_TRUE(pumpUntil([&] { return eng::logContains("network error"); }, MoreGame::kVersionTimeout + 30));
    EXPECT_FALSE(more->getAssetsManager()->isBusy());
}

TEST_F(MoreGameButton, TheIconPackageBringsOnlyTheListAndTheIcons) {
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>count</key><integer>1</integer><key>game0</key><dict><key>name</key><string>Packaged</string>
<key>gameid</key><integer>9</integer></dict></dict></plist>)";
    servePackage("v-only", promotest::makeZip({{"moregame.plist", plist},
                                               {"moreGame/gameIcon9.png", "icon"},
                                               {"ccbi/fengmian.json", "{\"broken\": true}"},
                                               {"game/map1.tmx", "<map/>"},
                                               {"option.plist", "<plist/>"}}));
    press();
    ASSERT_TRUE(pumpUntil([&] { return eng::logContains("download ok"); }));
    const std::string folder = more->packagePath() + "/";
    EXPECT_TRUE(fs::exists(folder + "moregame.plist"));
    EXPECT_TRUE(fs::exists(folder + "moreGame/gameIcon9.png"));
    for (const char* other : {"ccbi", "game", "option.plist", "string.plist"})
        EXPECT_FALSE(fs::exists(folder + other)) << other;
    EXPECT_TRUE(eng::logContains("entries this package may not bring were left out"));
    // The game's own scene file still comes from its resources.
    EXPECT_EQ(eng::FileUtils::instance().fullPathForFilename("ccbi/fengmian.json").rfind(folder, 0),
              std::string::npos);
    ASSERT_EQ(more->gameList.size(), 1u);
    EXPECT_EQ(more->gameList.at(0)->name, "Packaged");
}

TEST_F(MoreGameButton, AnInstalledPackageKeepsOnlyTheListAndTheIcons) {
    // Installed by an older game that unpacked every entry: its scene file would win over the game's own.
    more->createDownloadedDir();
    const std::string folder = more->packagePath() + "/";
    for (const char* file : {"moregame.plist", "moreGame/gameIcon9.png", "moreGame/sub/extra.png",
                             "ccbi/fengmian.json", "ccbi/deep/more.json", "stray.txt", "moreGameX/a.png"}) {
        fs::create_directories(fs::path(folder + file).parent_path());
        std::ofstream(folder + file) << "x";
    }
    press();
    EXPECT_EQ(openScreens(), 1);
    EXPECT_TRUE(fs::exists(folder + "moregame.plist"));
    EXPECT_TRUE(fs::exists(folder + "moreGame/gameIcon9.png"));
    EXPECT_TRUE(fs::exists(folder + "moreGame/sub/extra.png"));
    for (const char* gone : {"ccbi", "stray.txt", "moreGameX"})
        EXPECT_FALSE(fs::exists(folder + gone)) << gone;
    EXPECT_TRUE(eng::logContains("3 entries the icon package may not bring were removed from it"));
    EXPECT_EQ(eng::FileUtils::instance().fullPathForFilename("ccbi/fengmian.json").rfind(folder, 0),
              std::string::npos);
}

TEST_F(MoreGameButton, WithoutAServerThePressOpensTheShippedList) {
    press();
    ASSERT_TRUE(pumpUntil([&] { return openScreens() == 1; }, 3));
    // The shipped list has four games, one of them this game.
    EXPECT_EQ(more->gameList.size(), 3u);
}

TEST_F(MoreGameButton, TheStorageFolderIsMadeOnce) {
    more->createDownloadedDir();
    EXPECT_TRUE(eng::logContains("mkdir"));
    EXPECT_EQ(more->storagePath, eng::FileUtils::instance().getWritablePath() + "moreGame");
    EXPECT_TRUE(fs::is_directory(more->storagePath));
    eng::clearLogLines();
    more->createDownloadedDir();
    EXPECT_TRUE(eng::logContains("in dir"));
    EXPECT_FALSE(eng::logContains("mkdir"));
}

} // namespace
