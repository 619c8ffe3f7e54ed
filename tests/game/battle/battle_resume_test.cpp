// The battle's snapshot in the settings store: written at the start of a wave, when the pause panel opens
// and with every save of the progress, deleted with the save of a battle's result; a battle resumed from
// it stands as the one written and plays on as it would have; every bad stored value is refused with one
// log line and deleted, and nothing else in the store is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "battle/BattleSnapshot.h"
#include "battle/GameLayer.h"
#include "battle/model/SnapshotCodec.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "core/SceneIds.h"
#include "core/SceneTable.h"
#include "engine/director.h"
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

// The battle's section without the build strip's slide (a touch's animation, not the battle's).
Json::Value comparable(Json::Value battle) {
    battle.removeMember("sp_lan");
    return battle;
}

// A stage played until it has towers, enemies on the path, one of them slowed by the frost tower, and
// shots in flight.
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
            if (battletest::bulletCount() == 0)
                return false;
            for (BattleUnit* m : battletest::units())
                if (!m->isTower && m->slowFrames > 0)
                    return true;
            return false;
        },
        3000);
    return took < 0 ? nullptr : battle;
}

TEST_F(BattleResume, AResumedBattleStandsAsWrittenAndPlaysOnAsItWould) {
    GameLayer* battle = battleWithASlowedEnemy(9);
    ASSERT_NE(battle, nullptr) << "no enemy was slowed with shots in flight";
    ASSERT_GT(battle->dumpState()["bullets"].size(), 0u);
    ASSERT_TRUE(battlesnapshot::write(*battle, "a test"));
    const Json::Value written = battle->dumpState();
    const BattleWorld writtenWorld = battle->world();
    const int money = GameValue::shareGameValue()->money, lives = GameValue::shareGameValue()->life;
    // Played on uninterrupted, for 200 ticks.
    battletest::tick(battle, 200);
    const Json::Value uninterrupted = battle->dumpState();
    const BattleWorld uninterruptedWorld = battle->world();
    const int uninterruptedMoney = GameValue::shareGameValue()->money;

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
    // The world whole, every field the dump leaves out too (the life bars' and cycles' clocks).
    EXPECT_TRUE(resumed->world() == writtenWorld);
    battletest::tick(resumed, 200);
    EXPECT_EQ(comparable(resumed->dumpState()), comparable(uninterrupted));
    EXPECT_TRUE(resumed->world() == uninterruptedWorld);
    EXPECT_EQ(GameValue::shareGameValue()->money, uninterruptedMoney);
}

TEST_F(BattleResume, WrittenAtEachWaveAndPauseDeletedWithTheResult) {
    GameLayer* battle = battletest::startBattle(2);
    ASSERT_NE(battle, nullptr);
    EXPECT_FALSE(store().hasKey(SavedBattle::kKey)); // the start of a battle gives up any saved one
    // The first wave's first enemy comes at tick 1: the battle is kept at that tick's end.
    battletest::tick(battle, 1);
    std::optional<BattleSnapshotRecord> first = battlesnapshot::load();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->world.state.tick, 1);
    EXPECT_EQ(first->world.units.size(), 1u);
    battletest::tick(battle, 30);
    std::optional<BattleSnapshotRecord> still = battlesnapshot::load();
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(still->world.state.tick, 1); // no other moment came
    battle->pressSys(nullptr);
    std::optional<BattleSnapshotRecord> paused = battlesnapshot::load();
    ASSERT_TRUE(paused.has_value());
    EXPECT_EQ(paused->world.state.tick, 31);
    EXPECT_TRUE(paused->world.state.inSys);
    // A save of the progress (the shop's) keeps it beside the coins, in the same group.
    GameValue::shareGameValue()->money = 4321;
    GameValue::shareGameValue()->saveGame();
    ASSERT_TRUE(battlesnapshot::load().has_value());
    EXPECT_EQ(battlesnapshot::load()->world.money, 4321);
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
    const auto wave = battle->state().cur_bo_m; // the first battle is gone once the resumed one starts
    SavedBattle::requestResume();
    GameLayer* resumed = battletest::startBattle(0);
    ASSERT_NE(resumed, nullptr);
    EXPECT_TRUE(resumed->state().inSys);
    EXPECT_EQ(resumed->ticks(), 40);
    battletest::tick(resumed, 10);
    EXPECT_EQ(resumed->ticks(), 50); // the clock counts, the battle stands still
    EXPECT_EQ(resumed->state().cur_bo_m, wave);
}

// Starting any battle other than through the resume choice gives the saved one up.
TEST_F(BattleResume, AnotherStageStartedDeletesTheSavedBattle) {
    GameLayer* battle = battletest::startBattle(2);
    ASSERT_NE(battle, nullptr);
    battletest::tick(battle, 5);
    ASSERT_TRUE(store().hasKey(SavedBattle::kKey));
    ASSERT_TRUE(SavedBattle::waiting().has_value());
    EXPECT_EQ(SavedBattle::waiting()->stage, 2);
    ASSERT_NE(battletest::startBattle(5), nullptr);
    EXPECT_FALSE(store().hasKey(SavedBattle::kKey));
    EXPECT_EQ(linesWith("resumed"), 0);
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
    good.world.stage = 4;
    good.world.state.need_bo = 9;
    good.world.lives = 20;
    good.world.money = 300;
    good.world.state.start_mId = 3; // ids 0..2 given out: the report's counts below are ones a battle reaches
    good.report.earned = 40;
    good.report.moneySeen = 300;
    good.report.stopped = {{7, 2}};
    good.report.towers = {{0, 1, 2}};
    good.report.alive = {{1, 8}};
    good.report.killedIds = {2};
    good.waveCall = {2, 32};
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
    badUnit.world.state.start_mId = 1;
    badUnit.world.units.resize(1);
    badUnit.turretTurns.resize(1);
    badUnit.world.units[0].kind = 30;
    badUnit.world.units[0].level = 1;
    BattleSnapshotRecord kindTwice = good;
    kindTwice.report.stopped = {{7, 1}, {7, 1}};
    BattleSnapshotRecord towerUnknown = good;
    towerUnknown.report.towers = {{5, 1, 0}};
    BattleSnapshotRecord aliveTower = good;
    aliveTower.report.alive = {{1, 3}};
    BattleSnapshotRecord tooManyCalls = good;
    tooManyCalls.waveCall.calls = 10;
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
        {"an enemy kind counted twice", withHeader(header, snapshot::encode(kindTwice)),
         "the report's enemies are out of range"},
        {"a tower id not given out", withHeader(header, snapshot::encode(towerUnknown)),
         "the report's tower 5 is out of range"},
        {"a tower among the enemies alive", withHeader(header, snapshot::encode(aliveTower)),
         "the report's enemy kind 3 is out of range"},
        {"more calls than waves", withHeader(header, snapshot::encode(tooManyCalls)),
         "the count of next-wave calls 10 is out of range"},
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

namespace {

namespace fs = std::filesystem;

// Runs of the game through the desktop host, killed and started again; this process's store is the
// fixture's own.
using BattleResumeAcrossAKill = BattleResume;

// The file's JSON, or null while it is not whole: the probe below reads a dump the game may be writing.
Json::Value readJson(const fs::path& file) {
    Json::Value root;
    std::ifstream in(file);
    std::string errors;
    if (!in || !Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors))
        return Json::Value();
    return root;
}

std::string gameCommand(const fs::path& data, const fs::path& script) {
    return std::string(TD_GAME_BINARY) + " --headless --res-dir " + TD_RES_DIR + " --lang en --data-dir " +
           data.string() + " --script " + script.string();
}

// Starts the game and ends it with SIGKILL once `probe` holds a whole dump: a phone ending the game in
// the background without a word.
bool runUntilDumpThenKill(const std::string& command, const fs::path& probe) {
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", (command + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool seen = false;
    for (int i = 0; i < 1200 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        seen = readJson(probe).isMember("battle");
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return seen;
}

// The battle as the dump shows it, without the popups' slides (touch animations, not the battle).
Json::Value battleOf(const Json::Value& dump) {
    Json::Value b = dump["battle"];
    b.removeMember("sp_lan");
    return b;
}

// The same inputs, in frames of a run whose battle started `shift` frames later.
std::string shifted(const std::vector<std::pair<long, std::string>>& steps, long shift) {
    std::ostringstream out;
    for (const auto& [frame, step] : steps)
        out << frame + shift << " " << step << "\n";
    return out.str();
}

// Played to a moment with shots in flight and a slowed enemy, a wave called early before it, sent to the
// background and killed; started again with the same data folder, resumed from the stage list: the battle
// stands as it was written, and the same remaining inputs end in the same dump as a run never interrupted,
// the next-wave call's counters and, once the battle is won, the stage report's counts included.
TEST_F(BattleResumeAcrossAKill, TheResumedBattleEndsAsTheUninterruptedOne) {
    const fs::path dir = gametest::makeTempDir();
    const long background = 1190, end = 2700, won = 7000;
    const std::vector<std::pair<long, std::string>> before = {
        {20, "build 5 2 4"}, {40, "build 0 4 4"}, {700, "build 4 6 5"}, {800, "tap 832 518"}};
    const std::vector<std::pair<long, std::string>> after = {
        {background + 120, "build 0 3 5"}, {background + 300, "speed 2"}, {background + 600, "build 1 5 5"}};
    // Uninterrupted.
    std::ofstream(dir / "a.txt") << shifted(before, 0) << background << " dump "
                                 << (dir / "a-bg.json").string() << "\n"
                                 << shifted(after, 0) << end << " dump " << (dir / "a-end.json").string()
                                 << "\n"
                                 << won << " dump " << (dir / "a-won.json").string() << "\n"
                                 << won + 1 << " quit\n";
    ASSERT_EQ(
        std::system(
            (gameCommand(dir / "a-data", dir / "a.txt") + " --stage 3 --seed 9 >/dev/null 2>&1").c_str()),
        0);
    const Json::Value uninterrupted = readJson(dir / "a-end.json");
    ASSERT_TRUE(uninterrupted.isMember("battle"));
    const Json::Value uninterruptedWon = readJson(dir / "a-won.json");
    ASSERT_TRUE(uninterruptedWon["stageReport"]["won"].asBool()) << "the battle was not won by the end";
    // Sent to the background at the same frame, then killed.
    std::ofstream(dir / "k.txt") << shifted(before, 0) << background << " background\n"
                                 << background << " dump " << (dir / "k-bg.json").string() << "\n";
    ASSERT_TRUE(runUntilDumpThenKill(gameCommand(dir / "k-data", dir / "k.txt") + " --stage 3 --seed 9",
                                     dir / "k-bg.json"));
    const Json::Value written = readJson(dir / "k-bg.json");
    ASSERT_GT(written["battle"]["bullets"].size(), 0u) << "no shot in flight at the background";
    bool slowed = false;
    for (const Json::Value& u : written["battle"]["units"])
        slowed = slowed || u["slowFrames"].asInt() > 0;
    ASSERT_TRUE(slowed) << "no slowed enemy at the background";
    ASSERT_EQ(written["nextWave"]["calls"].asInt(), 1) << "no wave called early before the background";
    // Started again from a copy of that data folder: the stage list's resume plate, and a dump every frame.
    const std::string toTheList = "30 tap 480 320\n120 tap 480 256\n200 tap 190 290\n300 tap 480 50\n";
    fs::copy(dir / "k-data", dir / "r1-data", fs::copy_options::recursive);
    {
        std::ofstream r1(dir / "r1.txt");
        r1 << toTheList;
        for (long f = 300; f < 420; ++f)
            r1 << f << " dump " << (dir / ("r1-" + std::to_string(f) + ".json")).string() << "\n";
        r1 << "420 quit\n";
    }
    ASSERT_EQ(std::system((gameCommand(dir / "r1-data", dir / "r1.txt") + " >/dev/null 2>&1").c_str()), 0);
    // The last frame that still shows the battle as written: the next one is the first it plays on.
    long standing = -1;
    for (long f = 300; f < 420; ++f)
        if (battleOf(readJson(dir / ("r1-" + std::to_string(f) + ".json"))) == battleOf(written))
            standing = f;
    ASSERT_GE(standing, 300) << "no frame after the resume shows the battle as it was written";
    // Again with the remaining inputs, at the same distance from the resumed battle's first frame.
    const long shift = standing + 1 - background;
    fs::copy(dir / "k-data", dir / "r2-data", fs::copy_options::recursive);
    std::ofstream(dir / "r2.txt") << toTheList << standing << " dump " << (dir / "r2-resumed.json").string()
                                  << "\n"
                                  << shifted(after, shift) << end + shift << " dump "
                                  << (dir / "r2-end.json").string() << "\n"
                                  << won + shift << " dump " << (dir / "r2-won.json").string() << "\n"
                                  << won + shift + 1 << " quit\n";
    ASSERT_EQ(std::system((gameCommand(dir / "r2-data", dir / "r2.txt") + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(battleOf(readJson(dir / "r2-resumed.json")), battleOf(written));
    const Json::Value resumed = readJson(dir / "r2-end.json");
    EXPECT_EQ(battleOf(resumed), battleOf(uninterrupted)) << battleOf(resumed).toStyledString();
    EXPECT_EQ(resumed["money"], uninterrupted["money"]);
    EXPECT_EQ(resumed["life"], uninterrupted["life"]);
    EXPECT_EQ(resumed["speed"], uninterrupted["speed"]);
    EXPECT_EQ(resumed["nextWave"], uninterrupted["nextWave"]) << resumed["nextWave"].toStyledString();
    const Json::Value resumedWon = readJson(dir / "r2-won.json");
    EXPECT_EQ(resumedWon["stageReport"], uninterruptedWon["stageReport"])
        << resumedWon["stageReport"].toStyledString();
}

// The game started through the desktop host on a store holding a bad snapshot: one log line refuses it,
// the game goes on to the main menu as ever and ends well, and of the store only the snapshot is gone.
TEST_F(BattleResumeAcrossAKill, AStartOnABadSnapshotRefusesItAndGoesOnToTheMenu) {
    BattleSnapshotRecord foreignUnit;
    foreignUnit.world.stage = 4;
    foreignUnit.world.state.need_bo = 9;
    foreignUnit.world.lives = 20;
    foreignUnit.world.state.start_mId = 1;
    foreignUnit.world.units.resize(1);
    foreignUnit.world.units[0].kind = 30;
    foreignUnit.turretTurns.resize(1);
    SavedBattleHeader header;
    header.build = SavedBattle::build();
    header.stage = 4;
    header.waves = 9;
    const std::string payload = snapshot::encode(foreignUnit);
    SavedBattleHeader otherBuild = header;
    otherBuild.build ^= 0x10;
    const struct {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"hostile bytes", std::string(5000, '\xff'), "not a battle snapshot"},
        {"a cut battle", SavedBattle::pack(header, payload).substr(0, 60), "cut short or overlong"},
        {"an older build's", SavedBattle::pack(otherBuild, payload), "another build"},
        {"a unit of no kind", SavedBattle::pack(header, payload), "a unit's kind 30 is out of range"},
    };
    const fs::path dir = gametest::makeTempDir();
    std::ofstream(dir / "menu.txt") << "30 tap 480 320\n100 dump " << (dir / "menu.json").string()
                                    << "\n101 quit\n";
    for (const auto& c : cases) {
        const fs::path data = dir / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        {
            eng::SettingsStore store;
            ASSERT_TRUE(store.open((data / "settings.db").string()));
            ASSERT_TRUE(store.setIntegerForKey("Money", 777));
            ASSERT_TRUE(store.setIntegerForKey("cur_limit_guan_0", 3));
            ASSERT_TRUE(store.setBytesForKey(SavedBattle::kKey, c.bytes));
        }
        fs::remove(dir / "menu.json");
        const fs::path log = dir / "log.txt";
        ASSERT_EQ(
            std::system((gameCommand(data, dir / "menu.txt") + " >/dev/null 2>" + log.string()).c_str()), 0)
            << c.what;
        EXPECT_EQ(readJson(dir / "menu.json")["screen"].asString(), "MainMenuLayer") << c.what;
        std::ifstream in(log);
        int refusals = 0, named = 0;
        for (std::string line; std::getline(in, line);) {
            refusals += line.find("saved battle:") != std::string::npos;
            named +=
                line.find(c.line) != std::string::npos && line.find("it is deleted") != std::string::npos;
        }
        EXPECT_EQ(refusals, 1) << c.what;
        EXPECT_EQ(named, 1) << c.what;
        eng::SettingsStore store;
        ASSERT_TRUE(store.open((data / "settings.db").string()));
        EXPECT_FALSE(store.hasKey(SavedBattle::kKey)) << c.what;
        EXPECT_EQ(store.getIntegerForKey("Money"), 777) << c.what;
        EXPECT_EQ(store.getIntegerForKey("cur_limit_guan_0"), 3) << c.what;
        EXPECT_TRUE(store.checkIntegrity()) << c.what;
    }
}

// A stage played to its victory through the desktop host: towers built over the waves, a pause and
// its resume; the progress is saved with the result. With TD_LOG_DEBUG=1 the game says each snapshot it
// starts to write, each it has kept (with its checksum) and each save of the progress it has made.
constexpr const char* kVictoryScript =
    "20 build 0 2 4\n30 build 0 3 5\n500 back\n600 tap 400 390\n900 build 0 5 5\n"
    "1800 build 0 6 3\n2700 build 0 2 5\n3600 build 1 5 3\n4500 build 1 6 5\n"
    "5400 build 0 1 4\n20000 quit\n";

std::string hex8(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// The checksum in a stored snapshot's header, as the log writes it; empty for no snapshot.
std::string checksumOf(const std::string& stored) {
    if (stored.size() < SavedBattle::kHeaderSize)
        return {};
    uint32_t sum = 0;
    for (size_t i = 0; i < 4; ++i)
        sum |= static_cast<uint32_t>(static_cast<unsigned char>(stored[SavedBattle::kHeaderSize - 4 + i]))
               << (8 * i);
    return hex8(sum);
}

// What a run of the game said before it ended, in order: the snapshots it began to write and those it
// reported kept (by checksum), and whether it reported the victory's progress saved.
struct RunReport {
    std::vector<std::string> writing, kept;
    bool victorySaved = false;
    std::string text;

    // One line of the game's log.
    void take(const std::string& line, int wonLimit) {
        const size_t sum = line.find("checksum ");
        const std::string checksum = sum == std::string::npos ? "" : line.substr(sum + 9, 8);
        if (line.find("saved battle: writing stage") != std::string::npos)
            writing.push_back(checksum);
        else if (line.find("saved battle: kept stage") != std::string::npos)
            kept.push_back(checksum);
        else if (line.find("goes with the progress") != std::string::npos)
            grouped = checksum;
        else if (line.find("GameValue: progress saved (stage limit " + std::to_string(wonLimit) + ",") !=
                 std::string::npos)
            victorySaved = true;
        if (line.find("GameValue: progress saved") != std::string::npos && !grouped.empty())
            kept.push_back(std::exchange(grouped, std::string())); // reported with the progress's commit
    }
    std::string grouped;
};

// Runs the game with its log on a pipe and ends it with SIGKILL at a moment `when` picks from the lines
// read so far (seconds from the start, negative while it waits for a line); every line the game wrote
// before it died is read. False when it could not be started.
template <typename When>
bool runAndKill(const std::vector<std::string>& args, When when, int wonLimit, RunReport& report) {
    // Everything the child needs is made before the fork: between fork and exec it only calls what a
    // child of a process with threads may.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"TD_LOG_DEBUG=1"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TD_LOG_DEBUG=", 13) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int fds[2];
    if (null < 0 || pipe(fds) != 0)
        return false;
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(fds[1], 2);
        dup2(null, 1);
        close(fds[0]);
        close(fds[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(null);
    close(fds[1]);
    std::string pending;
    bool killed = false, open = true;
    auto readSome = [&](int waitMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            return;
        }
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
            report.text += pending.substr(0, eol + 1);
            report.take(pending.substr(0, eol), wonLimit);
        }
    };
    // At most two minutes: a run that outlives it is killed there (and its report read as it stands).
    for (int guard = 0; open && !killed && guard < 2'000'000; ++guard) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double at = when(report, now);
        if ((at >= 0 && now >= at) || now > 120) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        readSome(at < 0 ? 5 : std::clamp(static_cast<int>((at - now) * 1000), 0, 5));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    while (open)
        readSome(1000); // what the game wrote before it died
    close(fds[0]);
    return true;
}

// The store a killed run left, as the next start finds it, against what the run had said: whole
// (SQLite's check, nothing moved aside); the progress that before the victory or that after it, and the
// victory there once it was reported saved; no snapshot after the victory's save, else the last one
// reported kept or the one being written then (never an older one, never none once one was kept), one
// that the uninterrupted run also wrote, byte for byte, that reads back whole. `snapshot` is its bytes.
std::string checkKilledStore(const fs::path& data, const std::vector<std::string>& written,
                             const RunReport& run, int wonLimit, int wonMoney, std::string& snapshot) {
    eng::SettingsStore store;
    if (!store.open((data / "settings.db").string()))
        return "the store does not open";
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().find("corrupt") != std::string::npos)
            return "the store was moved aside as damaged";
    if (!store.checkIntegrity())
        return "the store fails its integrity check";
    const int limit = store.getIntegerForKey("cur_limit_guan_0", 0);
    const int money = store.getIntegerForKey("Money", -1);
    const bool won = limit == wonLimit;
    if (!won && limit != 0)
        return "the progress is " + std::to_string(limit);
    if (won != (money == wonMoney))
        return "the progress (" + std::to_string(limit) + ") and the coins (" + std::to_string(money) +
               ") are of two saves";
    if (run.victorySaved && !won)
        return "the victory was reported saved and is not in the store";
    if (!store.hasKey(SavedBattle::kKey)) {
        if (!won && !run.kept.empty())
            return "the snapshot " + run.kept.back() + " was reported kept and the store holds none";
        return {};
    }
    if (won)
        return "the snapshot outlived the save of the battle's result";
    snapshot = store.getStringForKey(SavedBattle::kKey);
    SavedBattleRecord record;
    std::string why;
    if (!SavedBattle::unpack(snapshot, record, why))
        return "the snapshot is refused: " + why;
    // Its place among the snapshots the battle writes: the last one reported kept, or the next one.
    const size_t reported = run.kept.size();
    bool expected = false;
    for (size_t i = reported == 0 ? 0 : reported - 1; i <= reported && i < written.size(); ++i)
        expected = expected || written[i] == checksumOf(snapshot);
    if (!expected)
        return "the snapshot " + checksumOf(snapshot) + " is not the one reported kept last (" +
               (run.kept.empty() ? std::string("none") : run.kept.back()) + ") nor the next one";
    BattleSnapshotRecord battle;
    if (!snapshot::decode(record.payload, battle, why))
        return "the snapshot does not decode: " + why;
    if (std::string range = battlemodel::checkRanges(battle); !range.empty())
        return "the snapshot holds " + range;
    return {};
}

int killsToRun() {
    const char* asked = std::getenv("TD_RESUME_KILLS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : 12;
}

// The next start's resume of the snapshot a killed run left, in this process: the store opened as the
// game opens it, the stage list's choice, and the battle it sets up taken again at once, before any
// frame: the same bytes as the snapshot's battle.
std::string resumesAsWritten(const fs::path& data, const std::string& stored) {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.close();
    if (!store.open((data / "settings.db").string()))
        return "the store does not open";
    eng::clearLogLines();
    if (!battlesnapshot::load())
        return "the start refuses it: " + (eng::logLines().empty() ? "" : eng::logLines().back());
    gametest::resetToStandIn();
    SavedBattle::requestResume();
    GameValue::shareGameValue()->curStage = 7; // the stage list's values: another stage
    eng::Scene* scene = SceneTable::build(SceneId::Battle);
    GameLayer* battle = GameLayer::current();
    if (!scene || !battle)
        return "no battle was set up";
    eng::Director::instance().replaceScene(scene);
    const std::string again = snapshot::encode(battlesnapshot::capture(*battle));
    gametest::resetToStandIn(); // the battle goes before its store does
    store.close();
    SavedBattleRecord record;
    std::string why;
    if (!SavedBattle::unpack(stored, record, why))
        return why;
    return again == record.payload ? "" : "the resumed battle differs from its snapshot";
}

// SIGKILL at random moments of the battle: over the whole run, while a snapshot is being written (just
// after the game says it starts one) and between two of them (after one was kept): after each, the next
// start resumes exactly the last snapshot reported kept or the one being written, or finds none when none
// was kept yet or the victory was saved; never a broken store, progress of two saves, or progress or a
// snapshot lost once reported saved. TD_RESUME_KILLS sets how many (scripts/kill-resume runs 300).
TEST_F(BattleResumeAcrossAKill, RandomKillsLeaveOneWholeSnapshotOrNone) {
    const fs::path dir = gametest::makeTempDir();
    std::ofstream(dir / "play.txt") << kVictoryScript << "19999 dump " << (dir / "end.json").string() << "\n";
    auto argsFor = [&](const fs::path& data) {
        return std::vector<std::string>{
            TD_GAME_BINARY, "--headless", "--res-dir",   TD_RES_DIR, "--lang",
            "en",           "--data-dir", data.string(), "--script", (dir / "play.txt").string(),
            "--stage",      "1",          "--seed",      "3"};
    };
    RunReport reference;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(runAndKill(
        argsFor(dir / "ref"), [](const RunReport&, double) { return -1.0; }, 2, reference));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Json::Value end = readJson(dir / "end.json");
    ASSERT_EQ(end["screen"].asString(), "StageLayer");
    ASSERT_TRUE(end["stageReport"]["won"].asBool());
    const int wonLimit = end["limitStage"].asInt(), wonMoney = end["money"].asInt();
    ASSERT_EQ(wonLimit, 2);
    ASSERT_TRUE(reference.victorySaved) << reference.text;
    const std::vector<std::string>& written = reference.kept;
    ASSERT_GE(written.size(), 5u) << "the battle wrote too few snapshots to be killed among";
    ASSERT_EQ(reference.writing, written) << "each snapshot begun was kept, in order";

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    const int kills = killsToRun();
    enum Moment { Anywhere, InAWrite, BetweenWrites };
    int snapshots = 0, victories = 0, nothingYet = 0, inAWrite = 0, beforeItsCommit = 0, afterItsCommit = 0;
    for (int i = 0; i < kills; ++i) {
        const fs::path data = dir / ("kill-" + std::to_string(i));
        const auto moment = static_cast<Moment>(i % 3);
        // Which line sets the moment off, and how long after it the kill comes.
        const size_t line = std::uniform_int_distribution<size_t>(1, written.size())(random);
        const double anywhere = std::uniform_real_distribution<double>(0, seconds * 1.1)(random);
        const double delay = moment == InAWrite ? std::uniform_real_distribution<double>(0, 0.0003)(random)
                                                : std::uniform_real_distribution<double>(0, 0.02)(random);
        double setOff = -1;
        auto when = [&](const RunReport& run, double now) {
            if (moment == Anywhere)
                return anywhere;
            const size_t seen = moment == InAWrite ? run.writing.size() : run.kept.size();
            if (setOff < 0 && seen >= line)
                setOff = now + delay;
            return setOff;
        };
        RunReport run;
        ASSERT_TRUE(runAndKill(argsFor(data), when, wonLimit, run));
        if (!fs::exists(data / "settings.db"))
            continue; // killed before the store was made: nothing to find
        std::string stored;
        const std::string fault = checkKilledStore(data, written, run, wonLimit, wonMoney, stored);
        ASSERT_EQ(fault, "") << "kill " << i << " (random seed " << seed << "); the run said:\n" << run.text;
        if (moment == InAWrite && run.writing.size() >= line && run.writing.size() > run.kept.size()) {
            ++inAWrite; // killed after it began a snapshot and before it said it was kept
            (checksumOf(stored) == run.writing.back() ? afterItsCommit : beforeItsCommit) += 1;
        }
        if (!stored.empty()) {
            ++snapshots;
            ASSERT_EQ(resumesAsWritten(data, stored), "") << "kill " << i << " (random seed " << seed << ")";
        } else {
            eng::SettingsStore store;
            ASSERT_TRUE(store.open((data / "settings.db").string()));
            (store.getIntegerForKey("cur_limit_guan_0", 0) == wonLimit ? victories : nothingYet) += 1;
        }
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    std::printf("%d kills (random seed %u): %d left a snapshot, resumed exactly; %d the victory saved; %d "
                "nothing yet; %d inside a snapshot's write (%d before its commit, %d after it)\n",
                kills, seed, snapshots, victories, nothingYet, inAWrite, beforeItsCommit, afterItsCommit);
}

} // namespace
