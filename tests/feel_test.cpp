// How hits feel on the real play field: vibrations (and the switch that stops them), the gun's
// white flash, the screen's shake and flash fading out, the best score on the main menu.
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include "dump.hpp"

#include "platform/render/screen_feel.hpp"

namespace {

using test::fields_of;
using test::Json;

// Gathers the length of every vibrate event in the dump, in the order they happened, so one
// comparison checks number, order and length together.
std::vector<int> vibrations(const Json& dump) {
  std::vector<int> ms;
  for (const Json& e : test::events_of(dump, "vibrate")) ms.push_back(e["milliseconds"]);
  return ms;
}

struct Moment {
  const char* what;
  const char* script;  // after the play field has run half a second
  std::vector<int> vibrations;
};
void PrintTo(const Moment& m, std::ostream* os) {
  *os << m.what;
}

class Vibration : public ::testing::TestWithParam<Moment> {};

// Each moment is played twice from a fresh run, first with vibration on, then with it off. The
// switched-off run must give an empty list and still end without errors; the streamed flag tells
// which of the two runs failed.
TEST_P(Vibration, ComesWithTheMomentUnlessTurnedOff) {
  for (const bool off : {false, true}) {
    // The switch is stored before the scene loads, so it holds for the whole run.
    const auto r = test::run_suzul(std::string(off ? "store titreşimkapalı 1\n" : "") +
                                   "load oyun\nrun 0.5\n" + GetParam().script + "frame 3\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = test::last_dump(r);
    EXPECT_EQ(vibrations(d), off ? std::vector<int>{} : GetParam().vibrations) << off;
    EXPECT_EQ(test::errors_of(d), "");
  }
}

// The knock-out row leaves one life, so the hit is the last one and must give a single 300, not an
// 80 as well. The gun row leaves 10 health, which one small bullet uses up.
INSTANTIATE_TEST_SUITE_P(
    Feel, Vibration,
    ::testing::Values(
        Moment{"hit", "contact karakter kursun\n", {80}},
        Moment{"knock_out", "set karakter kontrol kalancan 1\ncontact karakter kursun\n", {300}},
        Moment{"gun_destroyed", "set canbarı.can 10\ncontact gun1 kckkursun\n", {150}}),
    [](const ::testing::TestParamInfo<Moment>& test) { return test.param.what; });

// The first dump comes two frames after the contact, while the flash is still above 0.7. Half a
// second later it must be exactly 0, not merely small.
TEST(Feel, AHitGunFlashesWhiteAndFadesBack) {
  const auto r =
      test::run_suzul("load oyun\nrun 1.2\ncontact gun1 kckkursun\nframe 2\ndump\nrun 0.5\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  EXPECT_GT(fields_of(d[0], "gun1görünüm", "sprite_renderer")["flash"].get<double>(), 0.7);
  EXPECT_EQ(fields_of(d[1], "gun1görünüm", "sprite_renderer")["flash"], 0.0);
}

// Thirty steps of 1/60 s make the half second. The bound stays at 0.2 because the later request
// for 0.1 must neither replace nor add to the stronger one; 1e-6 allows for rounding in the
// length.
TEST(Feel, TheScreenShakesWithinItsStrengthAndSettlesWithinHalfASecond) {
  eng::ScreenFeel feel;
  feel.shake(0.2f);
  feel.flash(0.5f, eng::Color{});
  feel.shake(0.1f);  // a weaker request while shaking changes nothing
  for (int frame = 0; frame < 30; ++frame) {
    feel.advance(1.0 / 60.0);
    EXPECT_LE(glm::length(feel.shake_offset()), 0.2f + 1e-6f);
  }
  EXPECT_EQ(feel.shake_offset(), glm::vec2(0.0f));
  EXPECT_EQ(feel.flash_opacity(), 0.0f);
}

// The stored 1234.5 appears without its fraction. Nothing is stored for the switch at first, so
// the first press must write 1 and the second 0, with the button's picture changing each time.
TEST(Feel, TheMainMenuShowsTheBestScoreAndTheSettingsSwitchVibrationOff) {
  const auto r = test::run_suzul(
      "store hıghscore 1234.5\nload anamenü\nrun 1\ndump\npress ayarlartuşu\nframe 3\n"
      "press titreşimtuşu\nframe 3\ndump\npress titreşimtuşu\nframe 3\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto d = test::dumps_of(r);
  EXPECT_EQ(fields_of(d[0], "enyüksekskorsayı", "text")["text"], "1234");
  EXPECT_EQ(d[1]["store"]["titreşimkapalı"], 1);
  EXPECT_EQ(fields_of(d[1], "titreşimtuşu", "button")["sprite"], "titresim_kapali");
  EXPECT_EQ(d[2]["store"]["titreşimkapalı"], 0);
  EXPECT_EQ(fields_of(d[2], "titreşimtuşu", "button")["sprite"], "titresim_acik");
}

}  // namespace
