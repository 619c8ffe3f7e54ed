// The seeded-battle corpus: every stage, three seeds, three tower plans (builds only; builds, upgrades and
// sales; a few builds and a pause), with the battle's part of the state dump hashed at fixed ticks and at the
// end. The hashes are kept in tests/fixtures/battle/corpus/hashes.txt; a change that alters a battle
// changes a line there and must say so (see the README beside it). With TD_BATTLE_CORPUS_WRITE=FILE set
// the tests write the corpus to FILE instead of comparing (run them all, in order, in one process).
#include <gtest/gtest.h>

#include <json/value.h>
#include <json/writer.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/model/BattleTables.h"
#include "battle_test_support.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

constexpr int kTickLimit = 20000;
constexpr uint64_t kSeeds[] = {3, 11, 2027};
constexpr const char* kPlanNames[] = {"build", "upgrade-sell", "pause"};
// Ticks at which the running battle is hashed (a battle that has ended by then is not).
constexpr long kProbeTicks[] = {300, 1000, 2500};

uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, v);
}

// Towers on free cells beside the path, from `fromPoint` on in path order, cycling through the kinds.
int placeByPlan(GameLayer* battle, int stage, int towers, int firstKind) {
    const int kinds[] = {2, 0, 5, 1, 3, 4, 6};
    int built = 0;
    for (int i = 0; i + 1 < kPathPoints && built < towers; ++i) {
        MapCell a = map_point[stage][i], b = map_point[stage][i + 1];
        if (b.col == 0 && b.row == 0)
            break;
        int steps = std::abs(b.col - a.col) + std::abs(b.row - a.row);
        for (int s = 0; s <= steps && built < towers; s += 2) {
            int col = a.col + (b.col > a.col ? s : b.col < a.col ? -s : 0);
            int row = a.row + (b.row > a.row ? s : b.row < a.row ? -s : 0);
            for (int side : {1, -1}) {
                int c = a.row == b.row ? col : col + side;
                int r = a.row == b.row ? row + side : row;
                if (built < towers && battle->buildAt(kinds[(built + firstKind) % 7], c, r))
                    ++built;
            }
        }
    }
    return built;
}

using battletest::towers;
using battletest::UnitRef;

// The tower menu's buttons act on the selected tower, as a tap on the tower leaves it.
void upgrade(GameLayer* battle, const UnitRef& tower) {
    GameLayer::current()->state().cur_sel_monId = tower->mId;
    battle->pressSheng(nullptr);
}

void sell(GameLayer* battle, const UnitRef& tower) {
    GameLayer::current()->state().cur_sel_monId = tower->mId;
    battle->pressChai(nullptr);
}

void resume(GameLayer* battle) {
    eng::RefPtr<eng::Node> item(eng::Node::create());
    item->setTag(0); // the pause panel's resume item
    battle->pressSysItem(item.get());
}

// What the plan does at this tick, before the tick runs.
void act(GameLayer* battle, int stage, int plan, long tick) {
    if (tick == 0) {
        placeByPlan(battle, stage, plan == 0 ? 10 : plan == 1 ? 7 : 1, plan);
        return;
    }
    if (plan == 1) {
        if (tick == 400 || tick == 1400) {
            std::vector<UnitRef> all = towers();
            for (size_t i = 0; i < all.size() && i < 3; ++i)
                upgrade(battle, all[i]);
        }
        if (tick == 800 || tick == 1800) {
            std::vector<UnitRef> all = towers();
            if (all.size() > 1)
                sell(battle, all[1]);
            placeByPlan(battle, stage, 2, 3);
        }
    } else if (plan == 2) {
        if (tick == 500)
            battle->keyBackClicked();
        if (tick == 560)
            resume(battle);
        if (tick == 900)
            placeByPlan(battle, stage, 2, 5);
    }
}

struct Probe {
    std::string key;  // "stage seed plan point"
    std::string line; // the rest: tick money cur_bo rules-hash section-hash
};

Probe probe(GameLayer* battle, int stage, uint64_t seed, int plan, const std::string& point) {
    Json::Value section = battle->dumpState();
    Json::Value rules(Json::objectValue);
    for (const char* name : {"units", "bullets", "tick"})
        rules[name] = section[name];
    BattleState{}.forEachField([&](const char* name, const auto&) { rules[name] = section[name]; });
    const int money = GameValue::shareGameValue()->money;
    rules["money"] = money;
    char hashes[64];
    std::snprintf(hashes, sizeof hashes, "%016llx %016llx",
                  static_cast<unsigned long long>(fnv1a(compact(rules))),
                  static_cast<unsigned long long>(fnv1a(compact(section))));
    std::ostringstream key, line;
    key << stage << ' ' << seed << ' ' << kPlanNames[plan] << ' ' << point;
    line << battle->ticks() << ' ' << money << ' ' << GameLayer::current()->state().cur_bo << ' ' << hashes;
    return {key.str(), line.str()};
}

std::vector<Probe> playCorpusBattle(int stage, uint64_t seed, int plan) {
    battletest::Start start;
    start.stage = stage;
    start.money = plan == 2 ? 700 : 3000; // the pause plan plays short of towers, and loses some
    start.seed = seed;
    GameLayer* battle = battletest::startBattle(start);
    std::vector<Probe> out;
    if (!battle)
        return out;
    GameValue::shareGameValue()->soundOn = false;
    size_t nextProbe = 0;
    for (long tick = 0; tick < kTickLimit && !GameLayer::current()->state().isInGameEnd; ++tick) {
        act(battle, stage, plan, tick);
        battletest::tick(battle);
        if (nextProbe < std::size(kProbeTicks) && battle->ticks() == kProbeTicks[nextProbe] &&
            !GameLayer::current()->state().isInGameEnd) {
            out.push_back(probe(battle, stage, seed, plan, "t" + std::to_string(kProbeTicks[nextProbe])));
            ++nextProbe;
        }
    }
    out.push_back(probe(battle, stage, seed, plan,
                        GameLayer::current()->state().isInGameEnd
                            ? (GameLayer::current()->state().isWin ? "won" : "lost")
                            : "limit"));
    gametest::resetToStandIn();
    return out;
}

std::string corpusPath() {
    return std::string(TD_FIXTURES_DIR) + "/battle/corpus/hashes.txt";
}

// The recorded lines of one stage, keyed "stage seed plan point", in file order.
std::vector<std::pair<std::string, std::string>> recordedLines(int stage) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream file(corpusPath());
    EXPECT_TRUE(file) << "no corpus at " << corpusPath();
    const std::string prefix = std::to_string(stage) + " ";
    for (std::string text; std::getline(file, text);) {
        if (text.empty() || text[0] == '#' || text.compare(0, prefix.size(), prefix) != 0)
            continue;
        size_t bar = text.find(" | ");
        if (bar == std::string::npos) {
            ADD_FAILURE() << "malformed corpus line: " << text;
            continue;
        }
        out.emplace_back(text.substr(0, bar), text.substr(bar + 3));
    }
    return out;
}

// One stage a test, so the stages play side by side under ctest.
class BattleCorpus : public testing::TestWithParam<int> {};

TEST_P(BattleCorpus, PlaysAsRecorded) {
    const int stage = GetParam();
    std::vector<Probe> played;
    for (uint64_t seed : kSeeds)
        for (int plan = 0; plan < 3; ++plan)
            for (Probe& p : playCorpusBattle(stage, seed, plan))
                played.push_back(std::move(p));

    if (const char* out = std::getenv("TD_BATTLE_CORPUS_WRITE")) {
        // The stages run in order in one process: the first starts the file, the others add to it.
        std::ofstream file(out, stage == 0 ? std::ios::trunc : std::ios::app);
        if (stage == 0)
            file << "# stage seed plan point | tick money cur_bo rules-hash section-hash\n";
        for (const Probe& p : played)
            file << p.key << " | " << p.line << "\n";
        ASSERT_TRUE(file.good()) << "cannot write " << out;
        GTEST_SKIP() << "stage " << stage << " written to " << out;
    }

    std::map<std::string, std::string> now;
    for (const Probe& p : played)
        now[p.key] = p.line;
    std::map<std::string, std::string> recorded;
    int differing = 0;
    for (const auto& [key, line] : recordedLines(stage)) {
        recorded[key] = line;
        auto it = now.find(key);
        if (it == now.end()) {
            ADD_FAILURE() << key << ": recorded (" << line << ") but not reached now";
            ++differing;
        } else if (it->second != line) {
            ADD_FAILURE() << key << ": recorded " << line << ", now " << it->second;
            ++differing;
        }
    }
    for (const Probe& p : played)
        if (!recorded.count(p.key)) {
            ADD_FAILURE() << p.key << ": reached now (" << p.line << ") but not recorded";
            ++differing;
        }
    EXPECT_EQ(differing, 0) << "of " << played.size() << " probes of stage " << stage
                            << " differ from the corpus";
}

INSTANTIATE_TEST_SUITE_P(EveryStage, BattleCorpus, testing::Range(0, kStageCount));

} // namespace
