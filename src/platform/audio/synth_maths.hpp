#pragma once
// What the synthesiser's parts share below the recipes: the rate, the limits and exact maths.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

// Fused multiply-adds would round differently on phones than on desktops.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

namespace eng::synth {

constexpr int kRate = 44100;
constexpr double kLongestPiece = 240;  // seconds of one piece of music, loops included
constexpr double kNyquist = kRate / 2.0;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2E = 1.44269504088896340736;
constexpr double kPi = 3.14159265358979323846;
// No sound may start or stop faster than this, or it clicks.
constexpr double kShortestRamp = 0.0015;

// Maths built only from + - * / and exact scaling, so that every platform renders the same
// samples; libm's sin and exp differ in their last bits between systems.

// Exact, and cheaper than ldexp: the bits are written straight into the exponent.
inline double power_of_two(int exponent) {
  const std::uint64_t bits = static_cast<std::uint64_t>(std::clamp(exponent, -1022, 1023) + 1023)
                             << 52;
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline double exp2_exact(double x) {
  const double whole = std::floor(x + 0.5);
  const double y = (x - whole) * kLn2;  // |y| <= ln2 / 2
  // Taylor terms 1/k!: ten of them leave an error far below a float's last bit.
  constexpr double kTerms[] = {1.0 / 3628800, 1.0 / 362880, 1.0 / 40320, 1.0 / 5040, 1.0 / 720,
                               1.0 / 120,     1.0 / 24,     1.0 / 6,     1.0 / 2,    1.0};
  double sum = kTerms[0];
  for (std::size_t k = 1; k < std::size(kTerms); ++k) sum = sum * y + kTerms[k];
  return (sum * y + 1.0) * power_of_two(static_cast<int>(whole));
}

inline double log2_exact(double x) {
  int exponent = 0;
  double m = std::frexp(x, &exponent);
  if (m < 0.70710678118654752440) {
    m *= 2;
    --exponent;
  }
  const double z = (m - 1) / (m + 1);  // |z| < 0.172
  const double z2 = z * z;
  double sum = 0;
  for (int k = 13; k >= 1; k -= 2) sum = 1.0 / k + sum * z2;
  return exponent + 2 * z * sum / kLn2;
}

// sin(2·pi·phase) for phase in [0, 1).
inline double sine_of_phase(double phase) {
  double t = phase < 0.25 ? phase : (phase < 0.75 ? 0.5 - phase : phase - 1.0);
  const double x = 2 * kPi * t;  // |x| <= pi / 2
  const double x2 = x * x;
  // Taylor terms 1/k! of odd k, alternating in sign below.
  constexpr double kTerms[] = {1.0 / 39916800, 1.0 / 362880, 1.0 / 5040, 1.0 / 120, 1.0 / 6};
  double sum = kTerms[0];
  for (std::size_t k = 1; k < std::size(kTerms); ++k) sum = kTerms[k] - x2 * sum;
  return x * (1.0 - x2 * sum);
}

// Softens the jumps of square and saw waves so high notes do not alias into a harsh buzz.
inline double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  // Uniform in [-1, 1), exact in float.
  float next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 8388608.0f) - 1.0f;
  }

 private:
  std::uint64_t state_;
};

inline std::uint64_t seed_of(std::string_view name, std::size_t part) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  return hash ^ (part * 0x9E3779B97F4A7C15ull);
}

inline std::size_t to_samples(double seconds) {
  return static_cast<std::size_t>(std::llround(seconds * kRate));
}

}  // namespace eng::synth
