#pragma once
#include <cstdint>

namespace eng {

// The frame's view of time. Game time is scaled and survives scene loads; the time scale is global.
struct Clock {
  std::int64_t frame = 0;
  double game_time = 0;      // scaled seconds since program start
  double unscaled_time = 0;  // sum of unscaled steps
  float delta = 0;           // this frame's scaled step
  double unscaled_delta = 1.0 / 60.0;
  float time_scale = 1;
};

// Scaled-time deadlines count as reached this close: sums of 1/60 s steps and float delays round
// a hair below their targets, which must not cost a whole frame.
inline constexpr double kTimeTolerance = 1e-6;

}  // namespace eng
