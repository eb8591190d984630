/*
 * Advances a 64-bit state by a fixed step, scrambles it into a draw, and folds draws into integer
 * ranges.
 */
#include "platform/system/random.hpp"

namespace eng {

std::uint64_t Random::next() {  // splitmix64
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int Random::range(int min, int max_inclusive) {
  // An empty or reversed range gives min and uses up no draw.
  if (max_inclusive <= min) return min;
  // Widened to 64 bits because the full int range spans 2^32 values.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max_inclusive) - min) + 1;
  // A multiple of span, so the remainders come out equally often: for span 6 the top four values
  // are redrawn.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw;
  do draw = next();
  while (draw >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

}  // namespace eng
