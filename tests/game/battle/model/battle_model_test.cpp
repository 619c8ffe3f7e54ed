// The battle's model on its own: built and linked with nothing of the 2D layer and no SDL.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "battle/model/BattleRandom.h"
#include "battle/model/BattleState.h"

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

} // namespace
