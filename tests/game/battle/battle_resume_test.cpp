// The battle's snapshot in the settings store: written at the start of a wave, when the pause panel opens
// and with every save of the progress, deleted with the save of a battle's result; a battle resumed from
// it stands as the one written and plays on as it would have; every bad stored value is refused with one
// log line and deleted, and nothing else in the store is lost.
#include <gtest/gtest.h>
#include <json/value.h>

#include <string>

#include "battle/BattleGlobals.h"
#include "battle/BattleSnapshot.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/model/SnapshotCodec.h"
#include "battle_test_support.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"
#include "state/SavedBattle.h"

namespace {

class BattleResume : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::prepareFolders();
        path_ = gametest::makeTempDir() + "resume.db";
        ASSERT_TRUE(store().open(path_));
        SavedBattle::setBuild(battlemodel::snapshotBuild());
        eng::clearLogLines();
    }
    void TearDown() override {
        SavedBattle::takeResumeRequest();
        store().close();
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    static int linesWith(const std::string& needle) {
        int n = 0;
        for (const std::string& line : eng::logLines())
            n += line.find(needle) != std::string::npos;
        return n;
    }
    std::string path_;
};

// The battle's section without what a resume does not bring back yet (shots in flight) and the
// build strip's slide (a touch's animation).
Json::Value comparable(Json::Value battle) {
    battle.removeMember("bullets");
    battle.removeMember("sp_lan");
    return battle;
}

// A stage played until it has towers, enemies on the path and one of them slowed by the frost tower.
GameLayer* battleWithASlowedEnemy(int seed) {
    battletest::Start start;
    start.stage = 3;
    start.money = 2000;
    start.seed = static_cast<uint64_t>(seed);
    GameLayer* battle = battletest::startBattle(start);
    if (!battle)
        return nullptr;
    battle->buildAt(5, 2, 4); // the frost tower
    battle->buildAt(0, 4, 4);
    battle->buildAt(3, 6, 4);
    const int took = battletest::tickUntil(
        battle,
        [] {
            for (Monster* m : *mon_Array)
                if (!m->isTower && m->slowFrames > 0)
                    return true;
            return false;
        },
        3000);
    return took < 0 ? nullptr : battle;
}

TEST_F(BattleResume, AResumedBattleStandsAsWrittenAndPlaysOnAsItWould) {
    GameLayer* battle = battleWithASlowedEnemy(9);
    ASSERT_NE(battle, nullptr) << "no enemy was slowed";
    ASSERT_TRUE(battlesnapshot::write(*battle, "a test"));
    const Json::Value written = battle->dumpState();
    const int money = GameValue::shareGameValue()->money, lives = GameValue::shareGameValue()->life;
    // Played on uninterrupted, for 200 ticks.
    battletest::tick(battle, 200);
    const Json::Value uninterrupted = battle->dumpState();

    SavedBattle::requestResume();
    battletest::Start other; // what the stage list's resume choice finds: another stage in the values
    other.stage = 11;
    GameLayer* resumed = battletest::startBattle(other);
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(linesWith("saved battle: stage 3 resumed"), 1);
    EXPECT_EQ(GameValue::shareGameValue()->curStage, 3);
    EXPECT_EQ(GameValue::shareGameValue()->money, money);
    EXPECT_EQ(GameValue::shareGameValue()->life, lives);
    const Json::Value atResume = resumed->dumpState();
    EXPECT_EQ(comparable(atResume), comparable(written)) << atResume.toStyledString();
    battletest::tick(resumed, 200);
    EXPECT_EQ(comparable(resumed->dumpState())["units"].size(), comparable(uninterrupted)["units"].size());
    EXPECT_EQ(resumed->dumpState()["tick"], uninterrupted["tick"]);
    EXPECT_EQ(resumed->dumpState()["cur_bo"], uninterrupted["cur_bo"]);
    EXPECT_EQ(resumed->dumpState()["start_mId"], uninterrupted["start_mId"]);
}

TEST_F(BattleResume, WrittenAtEachWaveAndPauseDeletedWithTheResult) {
    GameLayer* battle = battletest::startBattle(2);
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(store().hasKey(SavedBattle::kKey)); // the start of a battle gives up any saved one
    // The first wave's first enemy comes at tick 1: the battle is kept at that tick's end.
    battletest::tick(battle, 1);
    std::optional<BattleSnapshotRecord> first = battlesnapshot::load();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->state.tick, 1);
    EXPECT_EQ(first->units.size(), 1u);
    battletest::tick(battle, 30);
    std::optional<BattleSnapshotRecord> still = battlesnapshot::load();
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(still->state.tick, 1); // no other moment came
    battle->pressSys(nullptr);
    std::optional<BattleSnapshotRecord> paused = battlesnapshot::load();
    ASSERT_TRUE(paused.has_value());
    EXPECT_EQ(paused->state.tick, 31);
    EXPECT_TRUE(paused->state.inSys);
    // A save of the progress (the shop's) keeps it beside the coins, in the same group.
    GameValue::shareGameValue()->money = 4321;
    GameValue::shareGameValue()->saveGame();
    ASSERT_TRUE(battlesnapshot::load().has_value());
    EXPECT_EQ(battlesnapshot::load()->money, 4321);
    EXPECT_EQ(store().getIntegerForKey("Money"), 4321);
    // The result's save deletes it.
    GameValue::shareGameValue()->life = 0;
    battle->pressSysItem(nullptr);
    battle->state().inSys = false;
    battletest::tick(battle, 1);
    EXPECT_TRUE(battle->state().isInGameEnd);
    EXPECT_FALSE(store().hasKey(SavedBattle::kKey));
    EXPECT_TRUE(store().hasKey("Money"));
}

TEST_F(BattleResume, AResumedPausedBattleOpensItsPanel) {
    GameLayer* battle = battletest::startBattle(2);
    ASSERT_NE(battle, nullptr);
    battletest::tick(battle, 40);
    battle->pressSys(nullptr);
    SavedBattle::requestResume();
    GameLayer* resumed = battletest::startBattle(0);
    ASSERT_NE(resumed, nullptr);
    EXPECT_TRUE(resumed->state().inSys);
    EXPECT_EQ(resumed->ticks(), 40);
    battletest::tick(resumed, 10);
    EXPECT_EQ(resumed->ticks(), 50); // the clock counts, the battle stands still
    EXPECT_EQ(resumed->state().cur_bo_m, battle->state().cur_bo_m);
}

std::string u32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// Every kind of bad value in the store: one line each, the value deleted, the rest of the store kept.
TEST_F(BattleResume, BadSnapshotsAreRefusedWithOneLineAndNothingElseIsLost) {
    BattleSnapshotRecord good;
    good.stage = 4;
    good.state.need_bo = 9;
    good.lives = 20;
    good.money = 300;
    SavedBattleHeader header;
    header.build = SavedBattle::build();
    header.stage = 4;
    header.waves = 9;
    const std::string payload = snapshot::encode(good);
    const std::string sound = SavedBattle::pack(header, payload);
    auto withHeader = [&](SavedBattleHeader h, const std::string& p) { return SavedBattle::pack(h, p); };
    SavedBattleHeader otherBuild = header;
    otherBuild.build ^= 1;
    SavedBattleHeader stage24 = header;
    stage24.stage = 24;
    SavedBattleHeader stageDiffers = header;
    stageDiffers.stage = 5;
    BattleSnapshotRecord badUnit = good;
    badUnit.state.start_mId = 1;
    badUnit.units.resize(1);
    badUnit.units[0].unit.kind = 30;
    badUnit.units[0].unit.level = 1;
    std::string otherFormat = sound;
    otherFormat[8] = 2;
    std::string badSum = sound;
    badSum.back() = static_cast<char>(badSum.back() ^ 0x40);
    std::string sizeLies = sound;
    sizeLies.replace(SavedBattle::kHeaderSize - 8, 4, u32(0x7FFFFFFF));

    struct Case {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"another game's value", "not a snapshot at all, but long enough for a header",
         "not a battle snapshot"},
        {"a cut header", sound.substr(0, 20), "shorter than its header"},
        {"a cut battle", sound.substr(0, sound.size() - 3), "cut short or overlong"},
        {"an overlong battle", sound + "xyz", "cut short or overlong"},
        {"another format", otherFormat, "of format 2"},
        {"another build", withHeader(otherBuild, payload), "another build"},
        {"a size past the cap", sizeLies, "past the cap"},
        {"a changed byte", badSum, "checksum"},
        {"a stage past the last", withHeader(stage24, payload),
         "stage 24 of map set 0 at wave 1/9 is out of range"},
        {"a battle that does not decode", withHeader(header, payload.substr(0, payload.size() - 2)),
         "is cut short"},
        {"a unit of no kind", withHeader(header, snapshot::encode(badUnit)), "a unit's kind 30"},
        {"a stage not the header's", withHeader(stageDiffers, payload), "differs from its header"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store().setIntegerForKey("Money", 777));
        ASSERT_TRUE(store().setIntegerForKey("cur_limit_guan_0", 5));
        ASSERT_TRUE(store().setBytesForKey(SavedBattle::kKey, c.bytes));
        eng::clearLogLines();
        EXPECT_FALSE(battlesnapshot::load().has_value()) << c.what;
        EXPECT_EQ(eng::logLines().size(), 1u) << c.what;
        EXPECT_EQ(linesWith(c.line), 1)
            << c.what << ": " << (eng::logLines().empty() ? "" : eng::logLines()[0]);
        EXPECT_EQ(linesWith("is deleted"), 1) << c.what;
        EXPECT_FALSE(store().hasKey(SavedBattle::kKey)) << c.what;
        EXPECT_EQ(store().getIntegerForKey("Money"), 777) << c.what;
        EXPECT_EQ(store().getIntegerForKey("cur_limit_guan_0"), 5) << c.what;
        // Gone: the next look finds nothing and says nothing.
        EXPECT_FALSE(SavedBattle::waiting().has_value());
        EXPECT_EQ(eng::logLines().size(), 1u) << c.what;
    }
    // The sound one reads.
    ASSERT_TRUE(store().setBytesForKey(SavedBattle::kKey, sound));
    EXPECT_TRUE(battlesnapshot::load().has_value());
    EXPECT_TRUE(store().checkIntegrity());
}

} // namespace
