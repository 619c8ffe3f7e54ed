// The recommendation screen built from its scene file over a running scene: the list without this game,
// introductions that replace each other, the download button, the daily reward once per day (money and
// save), and touches that never reach the scene beneath.
#include <algorithm>
#include <ctime>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/table_view.h"
#include "engine/touch_dispatcher.h"
#include "game/game_test_support.h"
#include "game/promo/promo_test_support.h"
#include "promo/GameInfo.h"
#include "promo/MoreGame.h"
#include "promo/TuiJianLayer.h"
#include "state/GameValue.h"
#include "widgets/XJScrollLabel.h"

namespace {

using promotest::PromoTest;

std::time_t localNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Counts the touches that reach it (a layer of the scene beneath the screen).
class TouchCounter : public eng::Layer {
public:
    static TouchCounter* create() { return eng::createNode<TouchCounter>(); }
    bool onTouchBegan(eng::Touch*) override { return ++touches, true; }
    int touches = 0;
};

class RecommendationScreen : public PromoTest {
protected:
    // Puts a "moregame.plist" with this text first in the search paths, as an icon package would.
    void useList(const std::string& plist) {
        const std::string folder = gametest::makeTempDir();
        FILE* f = std::fopen((folder + "moregame.plist").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(plist.c_str(), f);
        std::fclose(f);
        std::vector<std::string> paths = eng::FileUtils::instance().getSearchPaths();
        paths.insert(paths.begin(), folder);
        eng::FileUtils::instance().setSearchPaths(paths);
    }
    void SetUp() override {
        PromoTest::SetUp();
        MoreGame::setClock([this] { return now; });
    }
    TuiJianLayer* open() {
        more->busy = true;
        more->showTuiJian();
        pumpFrames(2);
        return static_cast<TuiJianLayer*>(openScreen());
    }
    void close(TuiJianLayer* screen) {
        screen->pressBack(nullptr);
        pumpFrames(2);
    }
    eng::Node* at(TuiJianLayer* s, int page, int child) {
        return s->main->getChildByTag(page)->getChildByTag(child);
    }
    eng::MenuItem* itemIn(eng::Node* menu) { return static_cast<eng::MenuItem*>(menu->getChildren().at(0)); }
    XJScrollLabel* intro(TuiJianLayer* s) {
        return dynamic_cast<XJScrollLabel*>(at(s, 0, 1)->getChildByTag(1000));
    }
    eng::TableView* table(TuiJianLayer* s) {
        return dynamic_cast<eng::TableView*>(at(s, 0, 0)->getChildren().at(0));
    }
    // A design point of a node's centre.
    eng::Vec2 centreOf(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    }

    std::time_t now = localNoon(2026, 12, 23);
};

TEST_F(RecommendationScreen, TheListLeavesOutThisGameAndShowsTheFirstIntroduction) {
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->main, nullptr);
    EXPECT_EQ(showTuiJianId, 0);
    EXPECT_EQ(gameSel, 0);
    // The shipped list holds four games; one is this game (id 1).
    ASSERT_EQ(more->gameList.size(), 3u);
    for (GameInfo* info : more->gameList)
        EXPECT_NE(info->gameid, GameValue::shareGameValue()->gameId);
    EXPECT_EQ(screen->tipsDownload, "Downloading...");
    ASSERT_NE(table(screen), nullptr);
    EXPECT_EQ(table(screen)->getVisibleCellCount(), 3u);
    EXPECT_EQ(table(screen)->getTouchPriority(), -200);
    ASSERT_NE(intro(screen), nullptr);
    EXPECT_EQ(intro(screen)->getLabel()->getString(), more->gameList.at(0)->introl);
    EXPECT_TRUE(at(screen, 0, 2)->isVisible());
    // The list page shows, the reward page not.
    EXPECT_TRUE(screen->main->getChildByTag(0)->isVisible());
    EXPECT_FALSE(screen->main->getChildByTag(1)->isVisible());
}

TEST_F(RecommendationScreen, TappingACellReplacesTheIntroduction) {
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    eng::RefPtr<XJScrollLabel> first(intro(screen));
    ASSERT_NE(first, nullptr);
    eng::TableViewCell* cell = table(screen)->cellAtIndex(2);
    ASSERT_NE(cell, nullptr);
    const eng::Vec2 p = cell->convertToWorldSpace(eng::Vec2(55, 55));
    gametest::tap(p.x, p.y);
    pumpFrames(1);
    EXPECT_EQ(gameSel, 2);
    EXPECT_TRUE(eng::logContains("cell touched at index: 2"));
    ASSERT_NE(intro(screen), nullptr);
    EXPECT_NE(intro(screen), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(at(screen, 0, 1)->getChildrenCount(), 1u);
    EXPECT_EQ(intro(screen)->getLabel()->getString(), more->gameList.at(2)->introl);
}

TEST_F(RecommendationScreen, TouchesOutsideItsControlsNeverReachTheSceneBeneath) {
    TouchCounter* beneath = TouchCounter::create();
    beneath->setTouchEnabled(true);
    scene->addChild(beneath);
    // The more-games button of the scene beneath sits at the left edge, a menu like the screen's own.
    eng::SettingsStore::instance().setStringForKey("ol_showMore", "true");
    more->reInitValue();
    more->addMoreBut(scene);
    pumpFrames(1);
    gametest::tap(900, 600);
    EXPECT_EQ(beneath->touches, 1);

    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    for (eng::Vec2 p : {eng::Vec2(900, 600), eng::Vec2(20, 320), eng::Vec2(480, 320)})
        gametest::tap(p.x, p.y);
    pumpFrames(2);
    EXPECT_EQ(beneath->touches, 1);
    // Only one screen: the button beneath was not pressed through it.
    EXPECT_EQ(openScreens(), 1);

    // The screen's own tab still works.
    auto* tabs = dynamic_cast<eng::Menu*>(screen->main->getChildren().at(2));
    ASSERT_NE(tabs, nullptr);
    eng::Node* giftTab = tabs->getChildByTag(1);
    const eng::Vec2 p = centreOf(giftTab);
    gametest::tap(p.x, p.y);
    pumpFrames(1);
    EXPECT_EQ(showTuiJianId, 1);
    EXPECT_TRUE(screen->main->getChildByTag(1)->isVisible());
    EXPECT_FALSE(screen->main->getChildByTag(0)->isVisible());

    close(screen);
    EXPECT_EQ(openScreens(), 0);
    EXPECT_FALSE(more->busy);
    gametest::tap(900, 600);
    EXPECT_EQ(beneath->touches, 2);
}

TEST_F(RecommendationScreen, TheDailyRewardIsGivenOncePerDayAndSavedEveryPress) {
    GameValue* value = GameValue::shareGameValue();
    value->money = 50;
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    eng::Node* mark = at(screen, 1, 0);
    eng::Node* claimMenu = at(screen, 1, 2);
    EXPECT_FALSE(mark->isVisible());
    EXPECT_TRUE(claimMenu->isVisible());
    // The panel shows the amount.
    ASSERT_NE(at(screen, 1, 1)->getChildByTag(0), nullptr);

    eng::MenuItem* claim = itemIn(claimMenu);
    claim->activate();
    EXPECT_EQ(value->money, 150);
    EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("Money"), 150);
    EXPECT_EQ(eng::SettingsStore::instance().getStringForKey("lasttime"), MoreGame::getTimeString());
    EXPECT_TRUE(mark->isVisible());
    EXPECT_FALSE(claimMenu->isVisible());

    // A second press the same day gives nothing, but saves again.
    value->money += 7;
    claim->activate();
    EXPECT_EQ(value->money, 157);
    EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("Money"), 157);
    close(screen);

    // After a restart the same day: claimed. The next day: the button again.
    more->lastTime = "none";
    more->saveAndloadTime(false);
    screen = open();
    EXPECT_TRUE(at(screen, 1, 0)->isVisible());
    EXPECT_FALSE(at(screen, 1, 2)->isVisible());
    close(screen);
    now += 24 * 3600;
    screen = open();
    EXPECT_FALSE(at(screen, 1, 0)->isVisible());
    EXPECT_TRUE(at(screen, 1, 2)->isVisible());
    close(screen);
}

TEST_F(RecommendationScreen, ADownloadHidesItsButtonUntilTheResult) {
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    // The shipped list's first game has an announced size that no server here will match.
    more->gameList.at(0)->url = "ftp://nowhere/x.apk";
    eng::Node* menu = at(screen, 0, 2);
    itemIn(menu)->activate();
    EXPECT_FALSE(menu->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return menu->isVisible(); }, 3));
    EXPECT_TRUE(eng::logContains("is not http or https"));
    // The failure message was shown over the screen.
    bool failedShown = false;
    for (eng::Node* child : screen->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child))
            failedShown = failedShown || label->getString() == screen->tipsFailed;
    EXPECT_TRUE(failedShown);
    close(screen);
}

TEST_F(RecommendationScreen, AnEmptyListShowsNoIntroductionAndNoDownload) {
    // A list of only this game's own entry, and a hole where a second one is announced.
    useList(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>count</key><integer>2</integer><key>game0</key><dict><key>gameid</key><integer>1</integer></dict>
<key>game5</key><dict><key>gameid</key><integer>5</integer></dict></dict></plist>)");
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(more->gameList.empty());
    EXPECT_TRUE(eng::logContains("moregame.plist has no entry game1"));
    EXPECT_EQ(intro(screen), nullptr);
    EXPECT_FALSE(at(screen, 0, 2)->isVisible());
    EXPECT_EQ(table(screen)->getVisibleCellCount(), 0u);
    close(screen);
}

TEST_F(RecommendationScreen, AHostileListIsCutDownToWhatItHolds) {
    const std::string longText(100000, 'w');
    useList(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>count</key><integer>2000000000</integer><key>game0</key><dict><key>gameid</key><integer>-3</integer>
<key>introl</key><string>)" +
            longText + R"(</string><key>apkname</key><string>../../x.apk</string></dict>
</dict></plist>)");
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(eng::logContains("announces 2000000000 games but has 2 entries"));
    ASSERT_EQ(more->gameList.size(), 1u);
    EXPECT_EQ(more->gameList.at(0)->introl.size(), GameInfo::kMaxIntroductionBytes);
    EXPECT_TRUE(eng::logContains("the introduction of game -3 is 100000 bytes"));
    close(screen);
}

TEST_F(RecommendationScreen, EveryTextOfTheListIsCutToWhatItsPlaceCanShow) {
    // An introduction of 4,095 line breaks (inside the byte cap) and messages of 50,000 characters.
    useList(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>tips_download</key><string>)" +
            std::string(50000, 'T') + R"(</string><key>tips_faild</key><string>)" + std::string(10, '\n') +
            R"(</string><key>count</key><integer>1</integer><key>game0</key><dict><key>gameid</key>
<integer>4</integer><key>introl</key><string>)" +
            std::string(4095, '\n') + R"(</string><key>url</key><string>ftp://nowhere/x.apk</string>
<key>apkname</key><string>x.apk</string><key>size</key><string>10</string></dict></dict></plist>)");
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tipsDownload.size(), TuiJianLayer::kMaxTipBytes);
    EXPECT_EQ(std::count(screen->tipsFailed.begin(), screen->tipsFailed.end(), '\n'),
              static_cast<long>(TuiJianLayer::kMaxTipLines - 1));
    ASSERT_EQ(more->gameList.size(), 1u);
    const std::string& introduction = more->gameList.at(0)->introl;
    EXPECT_EQ(std::count(introduction.begin(), introduction.end(), '\n'),
              static_cast<long>(GameInfo::kMaxIntroductionLines - 1));
    EXPECT_TRUE(eng::logContains("the introduction of game 4 is 4095 bytes in 4096 lines"));
    EXPECT_TRUE(eng::logContains("the list's tips_download is 50000 bytes"));
    // The introduction's label is as tall as its lines, not the server's.
    ASSERT_NE(intro(screen), nullptr);
    EXPECT_LT(intro(screen)->getLabel()->getContentSize().height, 40.0f * GameInfo::kMaxIntroductionLines);
    close(screen);
}

TEST_F(RecommendationScreen, AHugeListIsNotReadAndALongOneShowsItsFirstGames) {
    // Past the file cap: not parsed at all.
    std::string games;
    auto entry = [](int i, const std::string& text) {
        return "<key>game" + std::to_string(i) + "</key><dict><key>gameid</key><integer>" +
               std::to_string(100 + i) + "</integer><key>introl</key><string>" + text + "</string></dict>";
    };
    for (int i = 0; games.size() <= TuiJianLayer::kMaxListBytes; ++i)
        games += entry(i, std::string(1000, 'h'));
    useList(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>count</key><integer>)"
            "5000</integer>" +
            games + "</dict></plist>");
    TuiJianLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(more->gameList.empty());
    EXPECT_TRUE(eng::logContains("more than the 1048576 a game list may have; no games shown"));
    close(screen);

    // Inside the cap but with more games than the screen lists.
    games.clear();
    for (int i = 0; i < 150; ++i)
        games += entry(i, "short");
    useList(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>count</key><integer>)"
            "150</integer>" +
            games + "</dict></plist>");
    eng::clearLogLines();
    screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(more->gameList.size(), static_cast<size_t>(TuiJianLayer::kMaxGames));
    EXPECT_EQ(more->gameList.at(99)->gameid, 199);
    EXPECT_TRUE(eng::logContains("lists 150 games; the first 100 are shown"));
    close(screen);
}

} // namespace
