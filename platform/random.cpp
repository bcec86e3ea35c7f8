// xoshiro256** seeded through splitmix64: fixed arithmetic, so draws agree across compilers,
// unlike the standard distributions whose algorithms are left to each library.
#include "platform/random.h"

namespace platform::random {
namespace {

std::uint64_t g_seed = kDefaultSeed;
std::uint64_t g_state[4];
// Counts every call of next(), including the draws below() throws away, so one uniform_int or
// chance can add more than one.
std::uint64_t g_draws = 0;

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t next() {
  ++g_draws;
  const std::uint64_t result = rotl(g_state[1] * 5, 7) * 9;
  const std::uint64_t t = g_state[1] << 17;
  g_state[2] ^= g_state[0];
  g_state[3] ^= g_state[1];
  g_state[1] ^= g_state[2];
  g_state[0] ^= g_state[3];
  g_state[2] ^= t;
  g_state[3] = rotl(g_state[3], 45);
  return result;
}

// Uniform in [0, bound) without modulo bias.
std::uint64_t below(std::uint64_t bound) {
  // limit is the largest multiple of bound that fits in 64 bits, and draws at or above it are
  // redrawn. With bound 10, ~0ull % 10 is 5, so the six highest values are rejected and the rest
  // split evenly over 0..9. Callers never pass 0.
  const std::uint64_t limit = ~0ull - (~0ull % bound);
  std::uint64_t v;
  do v = next();
  while (v >= limit);
  return v % bound;
}

// Static initialization seeds with kDefaultSeed, so draws made before any seed() call follow the
// default sequence.
struct Seeder {
  Seeder() { seed(kDefaultSeed); }
} g_seeder;

}  // namespace

void seed(std::uint64_t value) {
  g_seed = value;
  std::uint64_t x = value;
  for (auto& s : g_state) s = splitmix64(x);
  g_draws = 0;
}

std::uint64_t current_seed() { return g_seed; }
std::uint64_t draw_count() { return g_draws; }

std::int64_t uniform_int(std::int64_t lo, std::int64_t hi) {
  if (hi <= lo) return lo;
  // Unsigned arithmetic keeps wrapping defined. With lo -2 and hi 2, span is 5, and lo plus a draw
  // of 0..4 wraps back to -2..2. Span 0 arises only for the full int64 range.
  const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
  if (span == 0) return static_cast<std::int64_t>(next());  // the whole 64-bit range
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + below(span));
}

bool chance(std::int64_t num, std::int64_t den) {
  if (num <= 0 || den <= 0) return false;
  if (num >= den) return true;
  return below(static_cast<std::uint64_t>(den)) < static_cast<std::uint64_t>(num);
}

}  // namespace platform::random
