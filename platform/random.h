// The desktop's one seeded random generator: every simulated choice (latencies, faults) draws here.
#pragma once

#include <cstdint>

namespace platform::random {

constexpr std::uint64_t kDefaultSeed = 1;

// Restarts the sequence; the same seed gives the same draws on every machine.
void seed(std::uint64_t value);
std::uint64_t current_seed();
// A whole number from lo to hi, both included (lo > hi gives lo).
std::int64_t uniform_int(std::int64_t lo, std::int64_t hi);
// True with the probability num/den (num <= 0 never, num >= den always).
bool chance(std::int64_t num, std::int64_t den);
// Number of draws since the last seed, so a test can see that nothing drew behind its back.
std::uint64_t draw_count();

}  // namespace platform::random
