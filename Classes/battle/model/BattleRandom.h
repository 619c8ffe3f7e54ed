// The battle's random draws (enemy kinds, the lives icon's hop pause). Seeded at every stage setup from
// the clock, or from a fixed seed (--seed) so that a scripted run repeats exactly.
#pragma once

#include <cstdint>
#include <optional>

// A fixed seed for every later setup; nullopt goes back to the clock.
void setBattleSeed(std::optional<uint64_t> seed);
std::optional<uint64_t> battleSeed();
void seedBattleRandom();
// The next value of the generator, uniform in [0, 2^31).
long nextBattleRandom();
