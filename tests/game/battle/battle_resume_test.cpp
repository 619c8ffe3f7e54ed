// The battle's snapshot in the settings store: written at the start of a wave, when the pause panel opens
// and with every save of the progress, deleted with the save of a battle's result; a battle resumed from
// it stands as the one written and plays on as it would have; every bad stored value is refused with one
// log line and deleted, and nothing else in the store is lost.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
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
         "the next-wave calls 10 is out of range"},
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
TEST(BattleResumeAcrossAKill, TheResumedBattleEndsAsTheUninterruptedOne) {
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

// A stage played to its victory through the desktop host: towers built over the waves, a pause and
// its resume; the progress is saved with the result. Every snapshot written goes to the debug log with
// its checksum.
constexpr const char* kVictoryScript =
    "20 build 0 2 4\n30 build 0 3 5\n500 back\n600 tap 400 390\n900 build 0 5 5\n"
    "1800 build 0 6 3\n2700 build 0 2 5\n3600 build 1 5 3\n4500 build 1 6 5\n"
    "5400 build 0 1 4\n20000 quit\n";

std::set<std::string> checksumsLogged(const fs::path& log) {
    std::set<std::string> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("saved battle: kept stage");
        const size_t sum = line.find("checksum ");
        if (at != std::string::npos && sum != std::string::npos)
            out.insert(line.substr(sum + 9, 8));
    }
    return out;
}

std::string hex8(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// The store a killed run left, as the next start finds it: whole (SQLite's check, nothing moved aside),
// and either no snapshot or one that the uninterrupted run also wrote, byte for byte, that reads back
// whole; the progress is that before the victory or that after it, and after it no snapshot is left.
std::string checkKilledStore(const fs::path& data, const std::set<std::string>& written, int wonLimit,
                             int wonMoney) {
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
    if (!store.hasKey(SavedBattle::kKey))
        return {};
    if (won)
        return "the snapshot outlived the save of the battle's result";
    const std::string bytes = store.getStringForKey(SavedBattle::kKey);
    SavedBattleRecord record;
    std::string why;
    if (!SavedBattle::unpack(bytes, record, why))
        return "the snapshot is refused: " + why;
    uint32_t sum = 0;
    for (size_t i = 0; i < 4; ++i)
        sum |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[SavedBattle::kHeaderSize - 4 + i]))
               << (8 * i);
    if (!written.count(hex8(sum)))
        return "the snapshot " + hex8(sum) + " is none the battle wrote";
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

// SIGKILL at random moments of the battle (during its snapshot writes too): after each, the next start
// finds one whole snapshot the battle wrote, or none, and never a broken store or progress of two saves.
// TD_RESUME_KILLS sets how many (scripts/kill-resume runs 300).
TEST(BattleResumeAcrossAKill, RandomKillsLeaveOneWholeSnapshotOrNone) {
    SavedBattle::setBuild(battlemodel::snapshotBuild());
    const fs::path dir = gametest::makeTempDir();
    std::ofstream(dir / "play.txt") << kVictoryScript << "19999 dump " << (dir / "end.json").string() << "\n";
    const std::string env = "TD_LOG_DEBUG=1 ";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system((env + gameCommand(dir / "ref", dir / "play.txt") +
                           " --stage 1 --seed 3 >/dev/null 2>" + (dir / "ref.log").string())
                              .c_str()),
              0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Json::Value end = readJson(dir / "end.json");
    ASSERT_EQ(end["screen"].asString(), "StageLayer");
    ASSERT_TRUE(end["stageReport"]["won"].asBool());
    const int wonLimit = end["limitStage"].asInt(), wonMoney = end["money"].asInt();
    const std::set<std::string> written = checksumsLogged(dir / "ref.log");
    ASSERT_GE(written.size(), 5u) << "the battle wrote too few snapshots to be killed among";

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0, seconds * 1.1);
    const int kills = killsToRun();
    int withSnapshot = 0, afterVictory = 0;
    for (int i = 0; i < kills; ++i) {
        const fs::path data = dir / ("kill-" + std::to_string(i));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string command =
                "exec " + gameCommand(data, dir / "play.txt") + " --stage 1 --seed 3 >/dev/null 2>&1";
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!fs::exists(data / "settings.db"))
            continue; // killed before the store was made: nothing to find
        const std::string fault = checkKilledStore(data, written, wonLimit, wonMoney);
        ASSERT_EQ(fault, "") << "kill " << i << " (random seed " << seed << ")";
        eng::SettingsStore store;
        ASSERT_TRUE(store.open((data / "settings.db").string()));
        withSnapshot += store.hasKey(SavedBattle::kKey);
        afterVictory += store.getIntegerForKey("cur_limit_guan_0", 0) == wonLimit;
        store.close();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    std::printf("%d kills: %d left a snapshot, %d the victory saved\n", kills, withSnapshot, afterVictory);
}

} // namespace
