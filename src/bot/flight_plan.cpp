/*
 * Simulates the character's height in fixed steps under a list of taps and uses the result to
 * decide whether to tap. Everything rests on fly, whose heights are matched against
 * straight-moving shots by touches. steady_is_safe tests the single plain course, should_tap
 * compares the costs of tapping and waiting over several courses, and can_escape looks for one
 * fixed plan that survives. No state is kept between calls, so each forecast starts from the
 * Flight it is given.
 */
#include "bot/flight_plan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace bot {

namespace {

constexpr double kFastestTaps = 0.22;  // seconds between two taps of the steady rhythm
constexpr float kShotCost = 1000.0f;   // per shot that would touch
// One edge weighs as much as five shots, so a course that meets up to four shots is still
// preferred to one that hits an edge, other costs being equal.
constexpr float kEdgeCost = 5000.0f;   // touching an edge costs both lives
constexpr float kNearEdge = 0.6f;      // closer than this to an edge is uncomfortable
constexpr std::array kDetours{0.0f, 1.2f, -1.2f, 2.4f, -2.4f};  // heights tried around the target

// Flies the forecast into `heights`: taps at the given times (in order), then steady taps around
// `hold` from `from` on.
void fly(const Flight& flight, const std::vector<double>& taps, double from, float hold,
         std::vector<float>& heights, double horizon) {
  const int steps = static_cast<int>(horizon / kForecastStep);
  heights.clear();
  float y = flight.position.y;
  float v = flight.vertical_speed;
  // Far enough in the past that the steady rhythm may tap in the very first step.
  double last_tap = -1.0;
  std::size_t next = 0;
  for (int i = 0; i < steps; ++i) {
    const double t = i * kForecastStep;
    bool tap = false;
    // Takes every tap due before this step ends, so two taps within one step give a single push.
    // The times must be sorted, as a later one at the front would hold back those behind it.
    while (next < taps.size() && taps[next] < t + kForecastStep)
      tap = true, last_tap = taps[next++];
    if (!tap && t >= from && y < hold && v <= 0 && t - last_tap >= kFastestTaps) {
      tap = true;
      last_tap = t;
    }
    // A tap replaces the speed instead of adding to it: falling at -4 with a push of 6 leaves 6
    // plus one step of gravity, not 2.
    if (tap) v = 0;
    v += (tap ? flight.push : 0.0f) + flight.gravity * static_cast<float>(kForecastStep);
    y += v * static_cast<float>(kForecastStep);
    heights.push_back(y);
  }
}

float cost(const FlightPlanInput& in, const std::vector<float>& heights) {
  float total = 0;
  for (const Shot& shot : in.shots)
    if (touches(in.flight, heights, shot, in.margin)) total += kShotCost;
  for (const float y : heights) {
    // The flight ends at an edge, so later heights add nothing; shots were counted before this
    // loop and stay in the total.
    if (y <= in.flight.lowest || y >= in.flight.highest) return total + kEdgeCost;
    const float room = std::min(y - in.flight.lowest, in.flight.highest - y);
    // With 0.4 of room left, a step adds (0.6 - 0.4) * 20 = 4.
    if (room < kNearEdge) total += (kNearEdge - room) * 20.0f;
    total += std::abs(y - in.target) * static_cast<float>(kForecastStep);
  }
  return total;
}

float best_cost(const FlightPlanInput& in, const std::vector<double>& taps, double from) {
  float best = std::numeric_limits<float>::max();
  std::vector<float> heights;
  for (const float detour : kDetours) {
    fly(in.flight, taps, from, in.target + detour, heights, in.horizon);
    best = std::min(best, cost(in, heights));
  }
  return best;
}

std::vector<double> in_order(std::vector<double> taps) {
  std::sort(taps.begin(), taps.end());
  return taps;
}

}  // namespace

std::vector<float> forecast(const Flight& flight, const std::vector<double>& taps, double horizon) {
  std::vector<float> heights;
  // Steady taps would begin after the horizon, so only the given taps are flown and the hold
  // height of 0 has no effect.
  fly(flight, in_order(taps), horizon + 1, 0, heights, horizon);
  return heights;
}

bool touches(const Flight& flight, const std::vector<float>& heights, const Shot& shot,
             float margin) {
  const float reach = flight.radius + shot.radius + margin;
  // Only the steps in which the shot is level with the character can touch.
  std::size_t first = 0, last = heights.size();
  if (shot.velocity.x != 0.0f) {
    // The times at which the shot enters and leaves the character's column. Which comes first
    // depends on its direction: from x = 5 at speed -10, with the character at 0 and a reach of
    // 0.5, a is 0.55 and b is 0.45.
    const float a = (flight.position.x - reach - shot.position.x) / shot.velocity.x;
    const float b = (flight.position.x + reach - shot.position.x) / shot.velocity.x;
    const float step = static_cast<float>(kForecastStep);
    // One step earlier because heights[i] belongs to time (i + 1) * kForecastStep; clamped at 0
    // since a negative float must not be cast to an index.
    const float from = std::max(std::min(a, b) / step - 1.0f, 0.0f);
    const float to = std::max(a, b) / step;
    // The shot has already left the column.
    if (to < 0.0f) return false;
    first = static_cast<std::size_t>(from);
    last = std::min(last, static_cast<std::size_t>(to) + 1);
  } else if (std::abs(shot.position.x - flight.position.x) >= reach) {
    // Without sideways speed the horizontal distance never changes, so a shot this far off cannot
    // touch at any height.
    return false;
  }
  for (std::size_t i = first; i < last; ++i) {
    const float t = static_cast<float>(static_cast<double>(i + 1) * kForecastStep);
    const glm::vec2 at = shot.position + shot.velocity * t;
    if (glm::length(at - glm::vec2(flight.position.x, heights[i])) < reach) return true;
  }
  return false;
}

// The height and speed test fly uses for its steady taps, without the spacing between taps, which
// the caller has to keep.
bool steady_tap(const Flight& flight, float target) {
  return flight.position.y < target && flight.vertical_speed <= 0;
}

bool steady_is_safe(const FlightPlanInput& in) {
  std::vector<float> heights;
  fly(in.flight, in_order(in.taps), in.act_at, in.target, heights, in.horizon);
  for (const Shot& shot : in.shots)
    if (touches(in.flight, heights, shot, in.margin)) return false;
  // Stricter than survival: merely coming within kNearEdge of an edge counts as unsafe.
  return std::none_of(heights.begin(), heights.end(), [&](float y) {
    return y <= in.flight.lowest + kNearEdge || y >= in.flight.highest - kNearEdge;
  });
}

bool should_tap(const FlightPlanInput& in) {
  const std::vector<double> taps = in_order(in.taps);
  std::vector<double> with_tap = taps;
  with_tap.push_back(in.act_at);
  // Both choices may pick their best detour. Tapping now delays the next steady tap by
  // kFastestTaps, while waiting allows one from the next choice on.
  const float tap = best_cost(in, in_order(with_tap), in.act_at + kFastestTaps);
  const float wait = best_cost(in, taps, in.act_at + in.next_choice);
  // A tie means no tap.
  return tap < wait;
}

bool can_escape(const Flight& flight, const std::vector<Shot>& shots, double seconds) {
  std::vector<std::vector<double>> plans{{}, {0.0}, {0.0, 0.25}, {0.0, 0.2, 0.4}, {0.3}, {0.5}};
  // A pattern's later shots come after the first ones have passed; dropping under a volley
  // needs the fall caught before the lower edge.
  for (const double start : {0.0, 0.3, 0.6, 0.9, 1.2})
    for (const double every : {0.45, 0.7, 1.0}) {
      plans.emplace_back();
      // Start 0.3, spacing 0.7 and 2 seconds give taps at about 0.3, 1.0 and 1.7.
      for (double t = start; t < seconds; t += every) plans.back().push_back(t);
    }
  // True as soon as one plan avoids both edges and all shots. False says only that none of these
  // plans does, not that no escape exists.
  return std::any_of(plans.begin(), plans.end(), [&](const std::vector<double>& taps) {
    const std::vector<float> heights = forecast(flight, taps, seconds);
    const bool edge = std::any_of(heights.begin(), heights.end(), [&](float y) {
      return y <= flight.lowest || y >= flight.highest;
    });
    return !edge && std::none_of(shots.begin(), shots.end(), [&](const Shot& shot) {
      return touches(flight, heights, shot, 0.0f);
    });
  });
}

}  // namespace bot
