// The flight control on the real play field: one press, one push of a fixed force.
#include "flight/oyuncu.hpp"
#include "platform/api.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "support.hpp"

namespace {

class Flight : public test::EngineTest {
 protected:
  static constexpr double kStep = 0.02;  // one physics step a frame: every run is exact

  void SetUp() override {
    boot(test::game_scenes());
    engine().load_now("oyun");
    frames(1, kStep);
  }
  eng::Object& character() { return object("karakter"); }
  float height() { return character().position().y; }
  float rise() { return character().find<eng::Rigidbody>()->current_velocity().y; }
  // Height gained from a tap until the character stops rising.
  float lift_of_one_tap() {
    eng::input().tap();
    frames(1, kStep);  // the press is seen here; its force acts in the next step
    const float from = height();
    float peak = from;
    for (int i = 0; i < 200 && (i < 2 || rise() > 0); ++i) {
      frames(1, kStep);
      peak = std::max(peak, height());
    }
    return peak - from;
  }
};

TEST_F(Flight, OnePressLiftsAboutATenthOfTheField) {
  EXPECT_NEAR(lift_of_one_tap(), 1.0f, 0.15f);
}

TEST_F(Flight, AFastFallLiftsAsHighAsHangingStill) {
  const float still = lift_of_one_tap();
  frames(40, kStep);  // falling fast now
  ASSERT_LT(rise(), -3.0f);
  EXPECT_NEAR(lift_of_one_tap(), still, 1e-4f);
}

TEST_F(Flight, AHeldPressPushesOnce) {
  eng::input().pointer_down({0, 0});
  frames(1, kStep);
  frames(1, kStep);
  const float after_push = rise();
  frames(10, kStep);
  EXPECT_NEAR(rise(), after_push - 10 * 9.81f * 0.8f * 0.02f, 1e-3f) << "no second push";
  eng::input().pointer_up({0, 0});
}

TEST_F(Flight, TwoPressesBeforeOneStepPushTwice) {
  // Half-step frames: a step in every second frame. Two presses land between the same two steps.
  constexpr double kHalf = kStep / 2;
  frames(1, kHalf);  // the next frame pays for a step
  eng::input().tap();
  frames(1, kHalf);  // step, then the first press adds its force
  eng::input().tap();
  frames(1, kHalf);  // no step: the second press adds its force too
  frames(1, kHalf);  // the step both forces act in
  const float gravity_share = 9.81f * 0.8f * 0.02f;
  EXPECT_NEAR(rise(), 2 * 200 * 0.02f / 1.0f - gravity_share, 1e-3f);
}

TEST_F(Flight, DisabledFlightIgnoresPressesAndTheCharacterFalls) {
  character().find<oyuncu>()->set_enabled(false);
  const float before = rise();
  eng::input().tap();
  frames(3, kStep);
  EXPECT_NEAR(rise(), before - 3 * 9.81f * 0.8f * 0.02f, 1e-3f);
}

TEST_F(Flight, WithoutARigidBodyEveryPressFailsAndNothingMoves) {
  eng::destroy_component(eng::Ref<eng::Rigidbody>(character().find<eng::Rigidbody>()));
  frames(1, kStep);
  events(eng::EventKind::Error);
  eng::input().tap();
  frames(2, kStep);
  const auto errors = texts(eng::EventKind::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "oyuncu.fizik on object \"karakter\" is destroyed");
}

}  // namespace
