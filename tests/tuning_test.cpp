// The play field's tuning, read from the real scene through the driver: what the scene may tune
// stays inside the game's rules, and what the rules fix is what the play field does.
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "dump.hpp"

namespace {

using test::errors_of;
using test::fields_of;
using test::Json;

constexpr int kHitsToWin = 157;  // every gun's health over its damage per hit, added up

// One gun on screen, the character held still at mid-height and out of lives' reach: a dump
// soon after the first shot of either kind of gun, and one a while later.
std::vector<Json> gun_firing(int gun) {
  const auto r =
      test::run_suzul("store kaldığısilah " + std::to_string(gun) +
                      "\nstore devam 1\nload oyun\n"
                      "set karakter rigidbody gravity_scale 0\n"
                      "set karakter rigidbody velocity 0,0\n"
                      "set karakter kontrol kalancan 100\nrun 0.5\ndump\nrun 0.6\ndump\n");
  EXPECT_EQ(r.status, 0) << r.err;
  return test::dumps_of(r);
}

struct Firing {
  float interval = 0;
  float speed = 0;
  float flight_time = 0;  // from the muzzle to the character's x
};

Firing firing_of(const std::vector<Json>& dumps, int gun) {
  Firing f;
  const Json& d = dumps.back();
  const std::string name = "gun" + std::to_string(gun) + "nişan";
  for (const char* cls : {"kursunkontrol", "NewBehaviourScript"})
    if (const Json fields = fields_of(d, name, cls); !fields.is_null())
      f.interval = fields["atesgecensüre"];
  // Every enemy bullet in flight, each of a pattern's included.
  for (const Json& dump : dumps)
    for (const Json& o : dump["objects"])
      for (const Json& c : o["components"]) {
        if (c["class"] != "collider" || c["fields"]["tag"] != "kursun") continue;
        const Json v = fields_of(dump, o["name"], "rigidbody")["velocity"];
        f.speed = std::max(f.speed, glm::length(glm::vec2(v[0].get<float>(), v[1].get<float>())));
      }
  // The whole way at the whole speed: no bullet arrives sooner.
  const float muzzle = (*test::find_object(d, "gun" + std::to_string(gun) + "ağız"))["position"][0];
  const float character = (*test::find_object(d, "karakter"))["position"][0];
  f.flight_time = (muzzle - character) / f.speed;
  return f;
}

TEST(Tuning, EachGunFiresFasterOrHarderThanTheOneBeforeAndEveryShotLeavesTimeToDodge) {
  Firing before;
  for (int gun = 1; gun <= 9; ++gun) {
    const std::vector<Json> d = gun_firing(gun);
    ASSERT_EQ(errors_of(d.back()), "");
    const Firing f = firing_of(d, gun);
    ASSERT_GT(f.speed, 0.0f) << "gun " << gun << " fired no bullet";
    EXPECT_GT(f.interval, 0.0f) << "gun " << gun;
    if (gun > 1) {
      EXPECT_LT(f.interval, before.interval) << "gun " << gun << " fires faster";
      EXPECT_GE(f.speed, before.speed) << "gun " << gun << "'s bullets are no slower";
    }
    // A slow reaction (0.35 s) and the half second a push or a fall needs to leave the line.
    EXPECT_GE(f.flight_time, 0.85f) << "gun " << gun;
    before = f;
  }
}

TEST(Tuning, TheCharactersGunWinsALevelInTwoToFourMinutesOfFire) {
  const auto r = test::run_suzul("load oyun\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const float interval =
      fields_of(test::last_dump(r), "karaktersilahı", "kckkursunkontrol")["kckatesgecensüre"];
  EXPECT_GE(kHitsToWin * interval, 120.0f);
  EXPECT_LE(kHitsToWin * interval, 240.0f);
}

// The values the game's rules fix: lives, the body the flight's force lifts, every gun's health
// in hits, and its score and diamond rewards.
struct GunRule {
  int gun;
  int hits;
  float score;
  float diamonds;
};
void PrintTo(const GunRule& r, std::ostream* os) {
  *os << "gun " << r.gun;
}

class FixedRules : public ::testing::TestWithParam<GunRule> {};

TEST_P(FixedRules, TheGunFallsToItsHitsAndPaysItsReward) {
  const GunRule rule = GetParam();
  const std::string gun = "gun" + std::to_string(rule.gun);
  std::string script = "store kaldığısilah " + std::to_string(rule.gun) +
                       "\nstore devam 1\nload oyun\nset karakter kontrol kalancan 100\n"
                       "set karaktersilahı kckkursunkontrol kckateszamanı 1000\nframe 2\ndump\n";
  for (int i = 1; i < rule.hits; ++i) script += "contact " + gun + " kckkursun\nframe\n";
  script += "dump\ncontact " + gun + " kckkursun\nframe\ndump\n";
  const auto r = test::run_suzul(script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  const Json character = fields_of(d[0], "karakter", "rigidbody");
  EXPECT_EQ(character["mass"], 1.0);
  EXPECT_NEAR(character["gravity_scale"].get<double>(), 0.8, 1e-6);
  EXPECT_TRUE(test::active(d[1], gun)) << "still standing one hit before the end";
  EXPECT_FALSE(test::active(d[2], gun));
  const auto gain = [&](const char* name) {
    return d[2]["statics"][name].get<double>() - d[1]["statics"][name].get<double>();
  };
  EXPECT_NEAR(gain("score.scoree"), rule.score, 0.2) << "play time adds a frame's worth";
  EXPECT_EQ(gain("gelenelmas.gelenelmasss"), rule.diamonds);
  EXPECT_EQ(errors_of(d[2]), "");
}

INSTANTIATE_TEST_SUITE_P(Tuning, FixedRules,
                         ::testing::Values(GunRule{1, 10, 75, 20}, GunRule{2, 12, 125, 30},
                                           GunRule{3, 14, 175, 30}, GunRule{4, 16, 175, 30},
                                           GunRule{5, 9, 175, 30}, GunRule{6, 20, 225, 50},
                                           GunRule{7, 22, 275, 90}, GunRule{8, 24, 300, 90},
                                           GunRule{9, 30, 1000, 300}));

TEST(Tuning, TheCharacterStartsWithTwoLives) {
  const auto r = test::run_suzul("load oyun\nframe\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(fields_of(test::last_dump(r), "karakter", "kontrol")["kalancan"], 2);
}

}  // namespace
