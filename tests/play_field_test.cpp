// The game's own play field, wired as players meet it: the real scene file through the driver.
#include <string>

#include "dump.hpp"

namespace {

using test::errors_of;
using test::Json;
using test::shown_gun;

// A character that cannot lose its lives, flown by the bot through a whole level.
TEST(PlayField, EveryGunHandsOverToTheNextUntilTheWinInTwoToFourMinutes) {
  std::string script = "load oyun\nset karakter kontrol kalancan 100000\nautoplay on\n";
  for (int i = 0; i < 48; ++i) script += "run 5\ndump\n";
  const auto r = test::run_suzul(script);
  ASSERT_EQ(r.status, 0) << r.err;
  int highest = 0;
  double won_at = -1;
  for (const Json& d : test::dumps_of(r)) {
    EXPECT_EQ(errors_of(d), "");
    for (const Json& e : test::events_of(d, "trigger"))
      if (e["name"] == "awsesomee" && won_at < 0) won_at = e["frame"].get<double>() / 60.0;
    if (won_at >= 0) break;
    const int gun = shown_gun(d);
    EXPECT_GE(gun, highest) << "guns come in order";
    EXPECT_LE(gun, highest + 1) << "no gun is skipped within five seconds";
    highest = gun;
  }
  EXPECT_EQ(highest, 9);
  EXPECT_GE(won_at, 120.0);
  EXPECT_LE(won_at, 240.0);
}

// The bot dodges: with its two lives it clears the level.
TEST(PlayField, TheBotDodgesTheBulletsAndWinsALevel) {
  std::string script = "load oyun\nautoplay on\n";
  for (int i = 0; i < 36; ++i) script += "run 5\ndump\n";
  const auto r = test::run_suzul(script);
  ASSERT_EQ(r.status, 0) << r.err;
  bool won = false;
  for (const Json& d : test::dumps_of(r)) {
    for (const Json& e : test::events_of(d, "trigger")) won = won || e["name"] == "awsesomee";
    if (won) break;
    ASSERT_TRUE(d["statics"]["kontrol.playerkont"]) << "died at " << d["time"];
  }
  EXPECT_TRUE(won);
}

// Every gun's bullets must reach a character that holds still at mid-height.
class EachGun : public ::testing::TestWithParam<int> {};

TEST_P(EachGun, ShootsAtTheCharacter) {
  const int gun = GetParam();
  const auto r = test::run_suzul("store kaldığısilah " + std::to_string(gun) +
                                 "\nstore devam 1\nload oyun\n"
                                 "set karakter rigidbody gravity_scale 0\n"
                                 "set karakter rigidbody velocity 0,0\n"
                                 "set karakter kontrol kalancan 100\nrun 6\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json d = test::last_dump(r);
  EXPECT_EQ(shown_gun(d), gun);
  EXPECT_LT(test::fields_of(d, "karakter", "kontrol")["kalancan"], 100);
  EXPECT_EQ(errors_of(d), "");
}

INSTANTIATE_TEST_SUITE_P(PlayField, EachGun, ::testing::Range(1, 10));

}  // namespace
