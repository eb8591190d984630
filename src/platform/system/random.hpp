#pragma once
#include <cstdint>

namespace eng {

// Seedable uniform draws, the same numbers on every platform (no std:: distributions, whose
// results differ between standard libraries).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : state_(seed) {}
  void seed(std::uint64_t seed) { state_ = seed; }
  std::uint64_t next();
  int range(int min, int max_inclusive);  // uniform, without modulo bias

 private:
  std::uint64_t state_;
};

}  // namespace eng
