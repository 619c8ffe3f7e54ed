// The battle's model on its own: built and linked with nothing of the 2D layer and no SDL.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "battle/model/BattleCommand.h"
#include "battle/model/BattleRandom.h"
#include "battle/model/BattleState.h"
#include "battle/model/BattleWaves.h"

namespace {

// The generator draws what the C library's lrand48 drew after srand48 with the same seed, so battles
// recorded before it was a value play on unchanged: seeds past 32 bits keep their low 32 bits as srand48
// does.
TEST(BattleModelRandom, DrawsAsTheCLibrarysGenerator) {
    for (uint64_t seed : {0ULL, 1ULL, 5ULL, 11ULL, 0xFFFFFFFFULL, 0x100000005ULL, 1766671200ULL}) {
        setBattleSeed(seed);
        BattleRandom ours;
        seedBattleRandom(ours);
        srand48(static_cast<long>(seed));
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ(ours.next(), lrand48()) << "seed " << seed << " draw " << i;
    }
    setBattleSeed(std::nullopt);
}

// The generator lives in the battle's state: a copy taken mid-battle draws what the original draws, and
// drawing from one leaves the other where it was.
TEST(BattleModelRandom, ACopiedStateDrawsAsTheOriginal) {
    BattleState original;
    setBattleSeed(7);
    seedBattleRandom(original.random);
    setBattleSeed(std::nullopt);
    for (int i = 0; i < 100; ++i)
        original.random.next();
    BattleState copy = original;
    long first[50];
    for (long& v : first)
        v = copy.random.next();
    for (long v : first)
        EXPECT_EQ(original.random.next(), v);
    EXPECT_NE(copy.random.x, BattleState{}.random.x);
}

// The spawn clock and the end-of-wave check alone play the 20 waves of the last stage to the victory:
// every wave brings its number of enemies of the stage's family, 20 ticks apart, the next wave's first
// enemy comes 100 ticks after the last one of the wave before has gone, and ids follow creation order.
TEST(BattleModelWaves, TheClockPlaysATwentyWaveStageToItsVictory) {
    const int stage = 23;
    const int lifeTicks = 150; // each enemy is gone this long after it came
    BattleState state;
    state.need_bo = rules::waveCount(stage);
    ASSERT_EQ(state.need_bo, 20);
    state.random.seed(11);
    std::vector<int> goneAt; // per live enemy, the tick it goes
    std::map<int, std::vector<int>> spawnTicks;
    std::map<int, int> clearedAt;
    std::set<int> kinds;
    int nextId = 0;
    bool won = false;
    int tick = 1;
    for (; tick < 100000 && !won; ++tick) {
        const int wave = state.cur_bo;
        const battlemodel::Spawn spawn = battlemodel::tickSpawnClock(state, stage);
        if (spawn.due) {
            EXPECT_EQ(spawn.id, nextId++);
            EXPECT_EQ(spawn.opensWave, spawnTicks[wave].empty()) << "wave " << wave;
            EXPECT_EQ(spawn.lifeBonus, rules::enemyLifeBonus(wave, stage));
            EXPECT_GE(spawn.kind, rules::enemyKind(stage, 0));
            EXPECT_LE(spawn.kind, rules::enemyKind(stage, 3));
            kinds.insert(spawn.kind);
            spawnTicks[wave].push_back(tick);
            goneAt.push_back(tick + lifeTicks);
        }
        std::erase_if(goneAt, [&](int t) { return t <= tick; });
        const battlemodel::WaveEnd end = battlemodel::tickWaveEnd(state, !goneAt.empty());
        if (end.nextWave)
            clearedAt[wave] = tick;
        won = end.won;
    }
    ASSERT_TRUE(won) << "no victory by tick " << tick;
    EXPECT_TRUE(state.isWin);
    EXPECT_EQ(state.cur_bo, 21) << "the counter moves past the last wave";
    EXPECT_EQ(static_cast<int>(spawnTicks.size()), 20);
    EXPECT_EQ(kinds.size(), 4u) << "the whole family comes";
    EXPECT_EQ(spawnTicks[1].front(), 1) << "the first enemy comes at the first tick";
    for (const auto& [wave, ticks] : spawnTicks) {
        ASSERT_EQ(static_cast<int>(ticks.size()), rules::waveSize(wave)) << "wave " << wave;
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_EQ(ticks[i] - ticks[i - 1], 20) << "wave " << wave << " enemy " << i;
        ASSERT_TRUE(clearedAt.count(wave)) << "wave " << wave << " never cleared";
        EXPECT_GE(clearedAt[wave], ticks.back() + lifeTicks) << "cleared with an enemy left, wave " << wave;
        if (wave > 1) {
            EXPECT_EQ(ticks.front() - clearedAt[wave - 1], 100) << "the pause before wave " << wave;
        }
    }
}

// The defeat test: only with no lives left, only while the outcome is open.
TEST(BattleModelWaves, DefeatComesAtNoLivesWhileTheOutcomeIsOpen) {
    struct Case {
        int lives;
        bool decided;
        bool lost;
    };
    for (const Case& c :
         {Case{1, false, false}, Case{0, false, true}, Case{-1, false, true}, Case{0, true, false}}) {
        BattleState state;
        state.isInGameEnd = c.decided;
        state.isWin = true;
        EXPECT_EQ(battlemodel::tickDefeat(state, c.lives), c.lost) << c.lives << " " << c.decided;
        EXPECT_EQ(state.isWin, !c.lost) << c.lives << " " << c.decided;
    }
}

// Each command sets its own fields and leaves the others at their defaults, and the visitor walks the
// kind and every field by name in one order: a replay written from it and read back is the command.
TEST(BattleModelCommand, EachKindCarriesItsOwnFieldsAndTheVisitorWalksThemAll) {
    struct Case {
        BattleCommand command;
        const char* name;
        int towerKind, col, row, unitId, speed;
    };
    const Case cases[] = {
        {BattleCommand::build(4, 7, 2), "build", 4, 7, 2, -1, 0},
        {BattleCommand::upgrade(12), "upgrade", -1, -1, -1, 12, 0},
        {BattleCommand::sell(3), "sell", -1, -1, -1, 3, 0},
        {BattleCommand::pause(), "pause", -1, -1, -1, -1, 0},
        {BattleCommand::resume(), "resume", -1, -1, -1, -1, 0},
        {BattleCommand::leave(), "leave", -1, -1, -1, -1, 0},
        {BattleCommand::setSpeed(3), "speed", -1, -1, -1, -1, 3},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, int>> seen;
        BattleCommandKind kind{};
        c.command.forEachField([&](const char* field, const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, BattleCommandKind>)
                kind = value;
            else
                seen.emplace_back(field, value);
        });
        EXPECT_STREQ(battleCommandName(kind), c.name);
        names.insert(battleCommandName(kind));
        const std::vector<std::pair<std::string, int>> expected = {{"towerKind", c.towerKind},
                                                                   {"col", c.col},
                                                                   {"row", c.row},
                                                                   {"unitId", c.unitId},
                                                                   {"speed", c.speed}};
        EXPECT_EQ(seen, expected) << c.name;

        // Written through the visitor into a blank record, it is the same command again.
        BattleCommand copy;
        copy.forEachField([&](const char* field, auto& value) {
            c.command.forEachField([&](const char* other, const auto& from) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::decay_t<decltype(from)>>)
                    if (std::string(field) == other)
                        value = from;
            });
        });
        EXPECT_EQ(copy, c.command) << c.name;
    }
    EXPECT_EQ(names.size(), std::size(cases)); // no two kinds share a name
    EXPECT_NE(BattleCommand::upgrade(1), BattleCommand::sell(1));
    EXPECT_NE(BattleCommand::build(0, 1, 2), BattleCommand::build(0, 2, 1));
}

} // namespace
