// A run waits for its first tap, the character hovering with the hint shown, wherever a run
// starts or goes on: the window's and the browser's behaviour, asked for with the driver's
// `hold first-tap on`. Without it the driver keeps playing at once.
#include <ostream>
#include <string>

#include "dump.hpp"

namespace {

using test::active;
using test::Json;

double height(const Json& d) {
  return (*test::find_object(d, "karakter"))["position"][1];
}

bool waiting(const Json& d) {
  return d["holds"] == Json::array({"first-tap"});
}

struct Start {
  const char* what;
  std::string script;  // ends where the run is about to start or go on
};
void PrintTo(const Start& s, std::ostream* os) {
  *os << s.what;
}

class FirstTap : public ::testing::TestWithParam<Start> {};

// Two seconds pass untouched, then a tap: the first is held, the tap is the run's first flap.
TEST_P(FirstTap, HoldsTheRunUntilThePressThatIsItsFirstFlap) {
  const auto r = test::run_suzul("hold first-tap on\n" + GetParam().script +
                                 "dump\nrun 2\ndump\ntap\nframe\ndump\nrun 0.3\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  ASSERT_EQ(d[0]["scene"], "oyun");
  EXPECT_TRUE(waiting(d[1]));
  EXPECT_EQ(d[1]["time"], d[0]["time"]) << "no play time passes";
  EXPECT_EQ(d[1]["unscaled_time"], d[0]["unscaled_time"]);
  EXPECT_EQ(height(d[1]), height(d[0])) << "the character hovers";
  EXPECT_TRUE(active(d[1], "dokunipucu"));
  EXPECT_FALSE(active(d[1], "duraklatmamenüsü"));
  EXPECT_FALSE(active(d[1], "tekrarpaneli"));
  EXPECT_EQ(d[2]["holds"], Json::array());
  EXPECT_FALSE(active(d[2], "dokunipucu"));
  EXPECT_GT(d[2]["time"], d[1]["time"]);
  EXPECT_GT(height(d[3]), height(d[1]) + 0.3) << "the tap flew";
  EXPECT_EQ(test::errors_of(d[3]), "");
}

const std::string kPause = "load oyun\ntap\nrun 0.5\npress duraklat\nframe 2\n";
const std::string kDeath =
    "load oyun\ntap\nset karakter rigidbody gravity_scale 0\nset karakter rigidbody velocity 0,0\n"
    "run 1\ncontact karakter altsınır\nrun 2\n";

INSTANTIATE_TEST_SUITE_P(
    Driver, FirstTap,
    ::testing::Values(Start{"play", "load anamenü\nrun 0.5\npress oynatuşu\nframe 3\n"},
                      Start{"resume", kPause + "press sürdürtuşu\nframe 2\n"},
                      Start{"close_the_pause_menu", kPause + "press kapattuşu\nframe 2\n"},
                      Start{"restart_from_the_pause_menu", kPause + "press yenidentuşu\nframe 2\n"},
                      Start{"continue", kDeath + "press devamettuşu\nframe 2\n"},
                      Start{"retry", kDeath + "run 11\npress retrytuşu\nframe 2\n"}),
    [](const ::testing::TestParamInfo<Start>& test) { return test.param.what; });

// The offer covers the pause button from a finger, so the pause comes from the game's side.
TEST(FirstTapHold, AResumeAfterTheDeathDoesNotWaitOverTheContinueOffer) {
  const auto r =
      test::run_suzul("hold first-tap on\n" + kDeath +
                      "call pausemenu durdur 1\nframe 2\npress sürdürtuşu\nframe 2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = test::last_dump(r);
  EXPECT_EQ(d["holds"], Json::array());
  EXPECT_TRUE(active(d, "devampaneli"));
}

TEST(FirstTapHold, AContinueWaitsAtTheGunReached) {
  const auto r = test::run_suzul(
      "hold first-tap on\nstore kaldığısilah 4\nstore devam 1\nload oyun\nrun 1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = test::last_dump(r);
  EXPECT_TRUE(waiting(d));
  EXPECT_EQ(test::shown_gun(d), 4);
  EXPECT_EQ(d["time"], 0.0);
  // Shown in the first set-up frame, the gun has aimed in the second: it waits facing the
  // character, not the way its picture was drawn.
  EXPECT_GT(test::fields_of(d, "gun4nişan", "yapayzeka")["mesafe"].get<double>(), 3.0);
}

TEST(FirstTapHold, IsOffInTheDriverUnlessAskedAndCanBeTurnedOffAgain) {
  const auto r = test::run_suzul(
      "load oyun\nrun 0.5\ndump\nhold first-tap on\ndump\nhold first-tap off\nload oyun\nrun 0.5\n"
      "dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  EXPECT_EQ(d[0]["holds"], Json::array());
  EXPECT_NEAR(d[0]["time"].get<double>(), 0.5, 1e-6);
  EXPECT_TRUE(waiting(d[1])) << "turned on, the scene waits now";
  EXPECT_EQ(d[2]["holds"], Json::array());
  EXPECT_FALSE(active(d[2], "dokunipucu"));
}

TEST(FirstTapHold, TheCommandSaysWhatItTakes) {
  const auto r = test::run_suzul("hold first-tap maybe\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "error: line 1: hold takes first-tap on or first-tap off\n");
}

}  // namespace
