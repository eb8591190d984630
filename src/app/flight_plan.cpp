/*
 * Decides whether to tap now by simulating both choices a short way ahead and comparing their
 * costs. Each choice is flown once per detour height with steady taps after it, scored for shots
 * hit, edges and distance from the target, and judged by its cheapest flight. Heights are stored
 * one per forecast step, which is how the shot check matches them to moments in time.
 */
#include "app/flight_plan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace app {

namespace {

constexpr double kHorizon = 1.6;       // seconds looked ahead
constexpr double kFastestTaps = 0.22;  // seconds between two taps of the steady rhythm
constexpr float kShotCost = 1000.0f;   // per shot that would touch
constexpr float kEdgeCost = 5000.0f;   // touching an edge costs both lives
constexpr float kNearEdge = 0.6f;      // closer than this to an edge is uncomfortable
constexpr std::array kDetours{0.0f, 1.2f, -1.2f, 2.4f, -2.4f};  // heights tried around the target

// Flies the forecast: taps at the given times, then steady taps around `hold` from `from` on.
std::vector<float> fly(const Flight& flight, std::vector<double> taps, double from, float hold,
                       double horizon = kHorizon) {
  std::sort(taps.begin(), taps.end());
  const int steps = static_cast<int>(horizon / kForecastStep);
  std::vector<float> heights;
  heights.reserve(static_cast<std::size_t>(steps));
  float y = flight.position.y;
  float v = flight.vertical_speed;
  double last_tap = -1.0;
  std::size_t next = 0;
  for (int i = 0; i < steps; ++i) {
    const double t = i * kForecastStep;
    bool tap = false;
    // Overdue taps land in the first step, and several taps within one step give a single push.
    while (next < taps.size() && taps[next] < t + kForecastStep)
      tap = true, last_tap = taps[next++];
    if (!tap && t >= from && y < hold && v <= 0 && t - last_tap >= kFastestTaps) {
      tap = true;
      last_tap = t;
    }
    // A tap cancels the current speed before pushing, so its lift is the same whether falling or
    // rising.
    if (tap) v = 0;
    v += (tap ? flight.push : 0.0f) + flight.gravity * static_cast<float>(kForecastStep);
    y += v * static_cast<float>(kForecastStep);
    heights.push_back(y);
  }
  return heights;
}

float cost(const FlightPlanInput& in, const std::vector<float>& heights) {
  float total = 0;
  for (const Shot& shot : in.shots)
    if (touches(in.flight, heights, shot, in.margin)) total += kShotCost;
  for (const float y : heights) {
    // Ends the scoring at the edge, but the shots were already counted over the whole flight.
    if (y <= in.flight.lowest || y >= in.flight.highest) return total + kEdgeCost;
    const float room = std::min(y - in.flight.lowest, in.flight.highest - y);
    // With 0.1 of room this adds (0.6 - 0.1) * 20 = 10 for each step spent there.
    if (room < kNearEdge) total += (kNearEdge - room) * 20.0f;
    total += std::abs(y - in.target) * static_cast<float>(kForecastStep);
  }
  return total;
}

float best_cost(const FlightPlanInput& in, const std::vector<double>& taps, double from) {
  float best = std::numeric_limits<float>::max();
  for (const float detour : kDetours)
    best = std::min(best, cost(in, fly(in.flight, taps, from, in.target + detour)));
  return best;
}

}  // namespace

std::vector<float> forecast(const Flight& flight, const std::vector<double>& taps, double horizon) {
  // Steady taps would start after the horizon ends, so only the given taps are flown and the hold
  // height 0 has no effect.
  return fly(flight, taps, horizon + 1, 0, horizon);
}

bool touches(const Flight& flight, const std::vector<float>& heights, const Shot& shot,
             float margin) {
  const float reach = flight.radius + shot.radius + margin;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    // heights[i] is the height at the end of step i, hence i + 1.
    const float t = static_cast<float>(static_cast<double>(i + 1) * kForecastStep);
    const glm::vec2 at = shot.position + shot.velocity * t;
    if (glm::length(at - glm::vec2(flight.position.x, heights[i])) < reach) return true;
  }
  return false;
}

bool should_tap(const FlightPlanInput& in) {
  std::vector<double> with_tap = in.taps;
  with_tap.push_back(in.act_at);
  const float tap = best_cost(in, with_tap, in.act_at + kFastestTaps);
  const float wait = best_cost(in, in.taps, in.act_at + in.next_choice);
  // A tie means waiting.
  return tap < wait;
}

}  // namespace app
