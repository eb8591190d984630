#pragma once
#include <cstdint>

namespace eng {

// Seedable uniform draws, the same numbers on every platform (no std:: distributions, whose
// results differ between standard libraries).
class Random {
 public:
  void seed(std::uint64_t seed) { state_ = seed; }
  std::uint64_t next();
  int range(int min, int max_inclusive);  // uniform, without modulo bias

 private:
  std::uint64_t state_ = 1;
};

Random& random();
inline int random_int(int min, int max_inclusive) {
  return random().range(min, max_inclusive);
}

}  // namespace eng
