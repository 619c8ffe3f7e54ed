// The stage's report: a whole battle played by the game itself (taps, headless), its figures against the
// battle's own dumps (waves, enemies, lives, coins, the towers built), then the card on the stage list:
// shown once, closed by a tap, opened again from its button, and gone with the next battle.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/BattleReport.h"
#include "battle/BattleRules.h"
#include "battle_test_support.h"
#include "core/SceneIds.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/StageLayer.h"
#include "state/GameValue.h"
#include "widgets/ReportCard.h"

namespace fs = std::filesystem;

namespace {
Json::Value readJson(const fs::path& file) {
    Json::Value root;
    std::ifstream in(file);
    // A file that cannot be opened leaves the value null, which the callers catch with isObject.
    if (in)
        in >> root;
    return root;
}
} // namespace

TEST(StageReport, TheFiguresAreWhatTheBattlesDumpsShow) {
    // The script, both dumps and the game's own data live in this fresh directory, so the run
    // starts without earlier progress. The first dump follows the four taps, and the second is
    // taken late enough for the battle to be over.
    const fs::path dir = gametest::makeTempDir();
    // Stage 1: an arrow tower and a windmill by taps, then the battle plays out to its end.
    std::ofstream(dir / "play.txt") << "59 tap 300 300\n80 tap 260 422\n100 tap 480 400\n120 tap 220 570\n"
                                    << "130 dump " << (dir / "built.json").string() << "\n"
                                    << "12000 dump " << (dir / "end.json").string() << "\n12001 quit\n";
    const std::string command = std::string(TD_GAME_BINARY) + " --headless --res-dir " + TD_RES_DIR +
                                " --stage 1 --seed 3 --lang en --data-dir " + (dir / "data").string() +
                                " --script " + (dir / "play.txt").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Json::Value built = readJson(dir / "built.json"), end = readJson(dir / "end.json");
    ASSERT_TRUE(built.isObject());
    ASSERT_TRUE(end.isObject());
    const Json::Value& r = end["stageReport"];
    ASSERT_TRUE(r["valid"].asBool());
    EXPECT_EQ(end["screen"].asString(), "StageLayer");

    int towerCost = 0, towers = 0;
    // The units hold enemies as well as towers, so only towers are priced. The sum equals the
    // report's spending only while the script makes no upgrades and builds nothing after the first
    // dump.
    for (const Json::Value& u : built["battle"]["units"])
        if (u["isTower"].asBool()) {
            towerCost += rules::buildPrice(u["kind"].asInt(), false);
            ++towers;
        }
    ASSERT_EQ(towers, 2);
    EXPECT_EQ(r["spent"].asInt(), towerCost);
    // The battle starts with 300 coins, so what was earned less what was spent is the change from
    // 300. Spending 200 and earning 500 would leave 600.
    EXPECT_EQ(r["earned"].asInt() - r["spent"].asInt(), end["money"].asInt() - 300);
    EXPECT_EQ(static_cast<int>(r["towers"].size()), towers);
    int stopped = 0, escaped = 0, kills = 0, spawned = 0;
    for (const Json::Value& n : r["stopped"])
        stopped += n.asInt();
    for (const Json::Value& n : r["escaped"])
        escaped += n.asInt();
    for (const Json::Value& t : r["towers"])
        kills += t["kills"].asInt();
    // Only waves survived are added up. After a defeat the enemies of the unfinished wave are
    // missing from this sum, so it is compared with the stopped and escaped ones only after a
    // victory.
    for (int w = 1; w <= r["wavesSurvived"].asInt(); ++w)
        spawned += rules::waveSize(w);
    EXPECT_EQ(kills, stopped) << "every enemy stopped was a tower's kill";
    EXPECT_EQ(escaped, 20 - end["life"].asInt()) << "every escape took a life";
    EXPECT_EQ(r["won"].asBool(), end["limitStage"].asInt() >= 2) << "a victory opens the next stage";
    if (r["won"].asBool()) {
        EXPECT_EQ(r["wavesSurvived"].asInt(), rules::waveCount(1));
        EXPECT_EQ(stopped + escaped, spawned) << "every enemy of every wave";
    }
    // The card is on show with its buttons in the dump.
    int reportButtons = 0;
    for (const Json::Value& b : end["buttons"]) {
        const std::string h = b["handler"].asString();
        // Each match adds one. The button for the next stage is there only after a victory, hence
        // three buttons or two.
        reportButtons += h == "press_report_close" || h == "press_report_again" || h == "press_report_next";
    }
    EXPECT_EQ(reportButtons, r["won"].asBool() ? 3 : 2);
}

class StageReportScreen : public screentest::ScreenTest {};

TEST_F(StageReportScreen, TheCardComesOnceThenOnAskUntilTheNextBattle) {
    // A reference to the report the game itself keeps, so filling it in stands for a battle
    // played. It is reset first to drop what an earlier test may have left.
    StageReport& r = BattleReport::last();
    r = StageReport{};
    r.valid = true;
    r.won = true;
    r.stage = 1;
    r.waves = 6;
    r.wavesSurvived = 6;
    r.towers = {{2, 2, 5}, {3, 0, 9}};
    r.stopped = {{7, 10}, {8, 4}};
    GameValue::shareGameValue()->limitStage = 2;
    GameValue::shareGameValue()->curMode = 0;
    screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
    ReportCard* card = ReportCard::current();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->cardShown()) << "shown when the list opens";
    EXPECT_EQ(StageLayer::reportNextStage(), 2);
    card->pressClose(nullptr);
    EXPECT_FALSE(card->cardShown());
    screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
    // The list was built anew, so the card is fetched again instead of using the pointer from the
    // replaced screen.
    card = ReportCard::current();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->cardShown()) << "once";
    card->pressOpen(nullptr);
    EXPECT_TRUE(card->cardShown()) << "again on ask";
    // The next stage is worked out from limitStage at each call: 2 was open a moment ago, and with
    // the limit back at 1 the answer is -1 without reopening the list.
    GameValue::shareGameValue()->limitStage = 1;
    EXPECT_EQ(StageLayer::reportNextStage(), -1) << "the next stage is not open";

    battletest::startBattle(1);
    GameValue::shareGameValue()->curMode = 0;
    screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
    // No card exists at all now, unlike the closed card above, which was there but hidden.
    EXPECT_EQ(ReportCard::current(), nullptr) << "a new battle takes the last report away";
}
