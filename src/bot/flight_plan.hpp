#pragma once
// Whether to tap now, for a player who sees the shots coming: both choices are flown forward
// under gravity, each followed by steady tapping around a few heights, and the safer one wins.
// Plain data in and out, so that the driver's bot and the play-testing model share it.
#include <vector>

#include <glm/vec2.hpp>

namespace bot {

struct Flight {
  glm::vec2 position{0.0f};
  float vertical_speed = 0;
  float radius = 0.36f;
  float gravity = -7.848f;  // m/s² with the body's gravity scale
  float push = 4.0f;        // upward speed one tap gives
  float lowest = -4.6f;     // centre heights at which an edge is touched
  float highest = 4.6f;
};

struct Shot {
  glm::vec2 position{0.0f};
  glm::vec2 velocity{0.0f};
  float radius = 0.12f;
};

struct FlightPlanInput {
  Flight flight;
  std::vector<Shot> shots;    // the ones the player has noticed
  std::vector<double> taps;   // seconds from now of taps already on their way
  double act_at = 0;          // seconds from now at which a new tap would land
  double next_choice = 0.05;  // seconds between choices: how long "not now" lasts
  float target = 0;           // the height the player likes to keep
  float margin = 0.1f;        // distance kept from a shot beyond touching it
  double horizon = 1.6;       // seconds looked ahead
};

// True when a tap at `act_at` is safer than waiting until the next choice.
bool should_tap(const FlightPlanInput& in);

// The plain rhythm: a tap whenever the character is below the target and no longer rising.
bool steady_tap(const Flight& flight, float target);
// Whether that rhythm, from `act_at` on, stays clear of every shot and well off the edges: then
// it needs no search.
bool steady_is_safe(const FlightPlanInput& in);

// The fixed step of the flight's forecast; push and gravity act per step as physics does.
constexpr double kForecastStep = 0.02;

// Heights of a flight forecast, one per step, with the given taps (seconds from now).
std::vector<float> forecast(const Flight& flight, const std::vector<double>& taps, double horizon);

// Whether the shot touches the character along the forecast (margin added to the distance).
bool touches(const Flight& flight, const std::vector<float>& heights, const Shot& shot,
             float margin);

// Whether some tapping begun now (none, a few taps, or steady tapping to climb or hold a height,
// at once or after a fall) keeps clear of every shot and of both edges for `seconds`.
bool can_escape(const Flight& flight, const std::vector<Shot>& shots, double seconds);

}  // namespace bot
