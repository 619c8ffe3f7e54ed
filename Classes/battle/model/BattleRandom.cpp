// Seeding and drawing from the battle's generator (the C library's 48-bit one).
#include "battle/model/BattleRandom.h"

#include <cstdlib>
#include <ctime>

namespace {
std::optional<uint64_t> g_seed;
}

void setBattleSeed(std::optional<uint64_t> seed) {
    g_seed = seed;
}

std::optional<uint64_t> battleSeed() {
    return g_seed;
}

void seedBattleRandom() {
    srand48(g_seed ? static_cast<long>(*g_seed) : static_cast<long>(std::time(nullptr)));
}

long nextBattleRandom() {
    return lrand48();
}
