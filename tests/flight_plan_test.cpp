// The play-testing model's judgement of a hit: whether any tapping could have escaped a volley.
// A hit it calls unavoidable must be one, or the tuning chases a fault of the judge.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "bot/flight_plan.hpp"

namespace {

constexpr float kCharacterX = -1.7f;
constexpr float kSpeed = 2.0f;

// Bullets side by side from `low` to `high`, flying left, level with the character in a second.
std::vector<bot::Shot> wall(float low, float high) {
  std::vector<bot::Shot> shots;
  for (float y = low; y <= high; y += 0.3f)
    shots.push_back({{kCharacterX + kSpeed, y}, {-kSpeed, 0.0f}, 0.06f});
  return shots;
}

struct Volley {
  const char* what;
  float height;  // the character's, at rest
  float low, high;
  bool escapable;
};
void PrintTo(const Volley& v, std::ostream* os) {
  *os << v.what;
}

class Escape : public ::testing::TestWithParam<Volley> {};

TEST_P(Escape, IsJudgedByEveryWayOutTappingHas) {
  const Volley v = GetParam();
  bot::Flight flight;
  flight.position = {kCharacterX, v.height};
  EXPECT_EQ(bot::can_escape(flight, wall(v.low, v.high), 2.0), v.escapable);
}

INSTANTIATE_TEST_SUITE_P(
    Volleys, Escape,
    ::testing::Values(Volley{"one bullet at the character", 0.0f, 0.0f, 0.0f, true},
                      Volley{"a wall below, climbed over", -2.0f, -4.6f, -0.9f, true},
                      // Climbing meets the upper edge: only a fall caught late gets under it.
                      Volley{"a wall up to the upper edge, dropped under", 3.5f, 2.4f, 4.6f, true},
                      Volley{"a deeper wall, a longer drop", 3.0f, 0.75f, 4.6f, true},
                      Volley{"a wall from edge to edge", 0.0f, -4.6f, 4.6f, false}));

}  // namespace
