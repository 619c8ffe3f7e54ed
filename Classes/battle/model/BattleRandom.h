// The battle's random draws (enemy kinds, the lives icon's hop pause). Seeded at every stage setup from
// the clock, or from a fixed seed (--seed) so that a scripted run repeats exactly. The generator is the
// 48-bit linear congruential one of the C library's lrand48, kept as a value in the battle's state so that
// a copied state draws what the original would.
#pragma once

#include <cstdint>
#include <optional>

struct BattleRandom {
    uint64_t x = 0x330E; // the 48-bit state
    // As srand48: the seed's low 32 bits above the fixed low word.
    void seed(uint32_t seed) { x = (static_cast<uint64_t>(seed) << 16) | 0x330E; }
    // As lrand48: the next value, uniform in [0, 2^31).
    long next() {
        x = (0x5DEECE66DULL * x + 0xB) & ((1ULL << 48) - 1);
        return static_cast<long>(x >> 17);
    }
    bool operator==(const BattleRandom&) const = default;
};

// A fixed seed for every later setup; nullopt goes back to the clock.
void setBattleSeed(std::optional<uint64_t> seed);
std::optional<uint64_t> battleSeed();
// Seeds the generator as a stage setup does: the fixed seed, or the clock.
void seedBattleRandom(BattleRandom& random);
