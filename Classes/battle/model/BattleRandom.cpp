// The fixed seed of scripted runs and the setup's seeding.
#include "battle/model/BattleRandom.h"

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

void seedBattleRandom(BattleRandom& random) {
    random.seed(static_cast<uint32_t>(g_seed ? *g_seed : static_cast<uint64_t>(std::time(nullptr))));
}
